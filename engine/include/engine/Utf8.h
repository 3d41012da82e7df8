#pragma once
// The project's one UTF-8 decoder (utfcpp's strict validation): overlong forms,
// encoded surrogate halves, code points above U+10FFFF, stray continuation bytes and
// cut-short sequences each become one U+FFFD; valid text passes unchanged.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The text with every malformed sequence replaced by U+FFFD (EF BF BD).
std::string validUtf8(const char* begin, const char* end);
inline std::string validUtf8(const std::string& text) { return validUtf8(text.data(), text.data() + text.size()); }

// UTF-8 to code points; malformed sequences become U+FFFD.
void decodeUtf8(const std::string& utf8, std::vector<uint32_t>& out);

}  // namespace engine
