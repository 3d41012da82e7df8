#include "storage/ValueText.h"

#include <cstdlib>
#include <locale>
#include <sstream>

#include <locale.h>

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

double parseDouble(const std::string& text) {
    // strtod follows the process's numeric locale; the texts always use ".", so the
    // conversion runs in the "C" locale for this thread only.
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    const locale_t previous = classic ? uselocale(classic) : static_cast<locale_t>(0);
    const double value = std::strtod(text.c_str(), nullptr);
    if (classic) uselocale(previous);
    return value;
}

}  // namespace storage
