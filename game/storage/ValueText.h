#pragma once
// The text forms of values in valDB, fixed by the files already on players' phones.
#include <string>

namespace storage {

// Signed decimal, as an int prints to a stream.
std::string integerText(int value);
// General notation with at most 6 significant digits, as a double prints to a
// stream with default settings (0.5, 1.23457e+06), whatever the process locale.
std::string doubleText(double value);
// strtol with automatic base ("0x1A" is 26, "010" is 8, "abc" is 0), truncated to int.
int parseInteger(const std::string& text);
// strtod (hexadecimal and exponent forms included), with "." as the decimal point
// whatever the process locale.
double parseDouble(const std::string& text);

}  // namespace storage
