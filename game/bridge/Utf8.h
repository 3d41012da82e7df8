#pragma once
#include <cstddef>
#include <string>

namespace bridge {

// The text cut to at most maxBytes bytes without splitting a UTF-8 sequence, so a
// fixed-size copy never ends in half a character.
std::string TruncateUtf8(const std::string& text, std::size_t maxBytes);

// Java strings are UTF-16; JNI's own "UTF" calls use a modified form that writes
// characters outside the BMP as two 3-byte halves, which the game's fonts cannot read.
// These convert to and from standard UTF-8; broken sequences become U+FFFD.
std::string Utf16ToUtf8(const char16_t* text, std::size_t length);
std::u16string Utf8ToUtf16(const char* text);

}  // namespace bridge
