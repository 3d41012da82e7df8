#pragma once
// Strict UTF-8 decoding for checking shipped texts: the engine's label decoder is
// lenient (it draws a replacement for bad bytes), so a damaged file would only show
// as odd glyphs on screen. Here every malformed sequence is reported.
#include <cstdint>
#include <string>
#include <vector>

namespace assets_test {

struct Utf8Result {
    std::vector<uint32_t> codePoints;
    // Byte offsets of malformed sequences (bad lead byte, truncated or overlong
    // sequence, surrogate, value above U+10FFFF).
    std::vector<size_t> errors;
};

Utf8Result decodeUtf8Strict(const std::string& bytes);

// "U+4E2D '中'" for messages.
std::string describeCodePoint(uint32_t codePoint);

}  // namespace assets_test
