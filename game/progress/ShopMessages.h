#pragma once
// The text of the shop's purchase-failure alert.
#include <cstddef>
#include <string>

namespace shop {

// Longest failure message in bytes (it fits a 128-byte buffer with its zero).
constexpr std::size_t kMessageLimit = 127;

// The localized format with the store's error text as its one "%s". The error text
// comes from outside and is only ever an argument, never a format; a format from the
// string file that does not take exactly one text is shown as it stands. The result is
// cut to kMessageLimit bytes on a character boundary.
std::string FailureMessage(const char* format, const char* error);

}  // namespace shop
