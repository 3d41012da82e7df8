#include "bridge/Utf8.h"

#include <cstring>
#include <iterator>

#include <utf8.h>

#include "engine/Utf8.h"

namespace bridge {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string TruncateUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

std::string Utf16ToUtf8(const char16_t* text, std::size_t length) {
    std::string out;
    if (!text) return out;
    // Java strings may hold a lone surrogate half; it becomes U+FFFD before utfcpp
    // encodes the (then well-formed) UTF-16.
    std::u16string chars(text, length);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (IsHighSurrogate(chars[i]) && i + 1 < chars.size() && IsLowSurrogate(chars[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(chars[i]) || IsLowSurrogate(chars[i])) {
            chars[i] = kReplacement;
        }
    }
    out.reserve(length);
    utf8::unchecked::utf16to8(chars.begin(), chars.end(), std::back_inserter(out));
    return out;
}

std::u16string Utf8ToUtf16(const char* text) {
    std::u16string out;
    if (!text) return out;
    const std::string valid = engine::validUtf8(text, text + std::strlen(text));
    utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

}  // namespace bridge
