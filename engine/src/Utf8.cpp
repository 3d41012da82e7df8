#include "engine/Utf8.h"

#include <iterator>

#include <utf8.h>

namespace engine {

std::string validUtf8(const char* begin, const char* end) {
    std::string out;
    if (!begin || end <= begin) return out;
    out.reserve(std::size_t(end - begin));
    utf8::replace_invalid(begin, end, std::back_inserter(out), 0xFFFD);
    return out;
}

void decodeUtf8(const std::string& utf8, std::vector<uint32_t>& out) {
    out.clear();
    const std::string valid = validUtf8(utf8);
    // Validated above, so the unchecked conversion cannot meet a broken sequence.
    utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
}

}  // namespace engine
