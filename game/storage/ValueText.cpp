#include "storage/ValueText.h"

#include <cstdlib>
#include <locale>
#include <sstream>

namespace storage {

std::string integerText(int value) { return std::to_string(value); }

std::string doubleText(double value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

int parseInteger(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

double parseDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace storage
