#pragma once
#include <cstddef>
#include <string>

namespace bridge {

// The text cut to at most maxBytes bytes without splitting a UTF-8 sequence, so a
// fixed-size copy never ends in half a character.
std::string TruncateUtf8(const std::string& text, std::size_t maxBytes);

}  // namespace bridge
