#pragma once
// Formatting with texts from the string table as printf formats. A string file is data, so
// a format is used only when its conversions match what the caller passes, kind and count;
// otherwise the text comes back unformatted. Flags, width and precision are accepted where
// printf defines them for the conversion (width and precision up to 256); "*", "%n",
// positional arguments and length modifiers are not. "%%" is always fine.
#include <string>

// kinds: one letter per argument, 'd' for an int (written %d or %i), 's' for a C text (%s).
bool FormatArgsMatch(const char* fmt, const char* kinds);

std::string FormatInt(const char* fmt, int value);
std::string FormatInt2(const char* fmt, int first, int second);
// A null text is formatted as the empty text.
std::string FormatStr(const char* fmt, const char* text);
std::string FormatStrInt(const char* fmt, const char* text, int value);
