#pragma once
#include <string>

// value formatted with a printf-style format that consumes one int ("%d" when null).
// Formats come from code and from the string table; one that does not consume exactly
// one int is returned as it stands rather than formatted.
std::string int2str(int value, const char* format = nullptr);
