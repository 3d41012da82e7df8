#include "util/SafeFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Far more than any label needs; keeps a hostile width from asking for a huge buffer.
const int kMaxFieldSize = 256;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal field; false when it exceeds the limit.
bool readNumber(const char*& p) {
    int value = 0;
    while (isDigit(*p)) {
        value = value * 10 + (*p - '0');
        if (value > kMaxFieldSize) return false;
        ++p;
    }
    return true;
}

// Checks one conversion after its "%": advances p past it and reports its kind ('d', 's'),
// '%' for a literal percent, or 0 when the conversion is not one we allow.
char readConversion(const char*& p) {
    if (*p == '%') {
        ++p;
        return '%';
    }
    bool alternate = false, zero = false, sign = false;
    for (;; ++p) {
        if (*p == '-') continue;
        if (*p == '+' || *p == ' ') sign = true;
        else if (*p == '0') zero = true;
        else if (*p == '#') alternate = true;
        else break;
    }
    if (!readNumber(p)) return 0;
    if (*p == '.') {
        ++p;
        if (!readNumber(p)) return 0;
    }
    const char conversion = *p;
    if (conversion == 'd' || conversion == 'i') {
        // '#' is undefined for signed conversions.
        if (alternate) return 0;
        ++p;
        return 'd';
    }
    if (conversion == 's') {
        // '0', '#' and the sign flags are defined for numbers only.
        if (alternate || zero || sign) return 0;
        ++p;
        return 's';
    }
    return 0;  // "*", "$", "n", length modifiers, other conversions, or the end of the text
}

std::string formatChecked(const char* fmt, const char* kinds, ...) {
    if (!fmt) return std::string();
    if (!FormatArgsMatch(fmt, kinds)) return fmt;
    va_list args;
    va_start(args, kinds);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string out;
    if (needed < 0) {
        out = fmt;
    } else {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, again);
        out.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(again);
    return out;
}
}  // namespace

bool FormatArgsMatch(const char* fmt, const char* kinds) {
    if (!fmt || !kinds) return false;
    const char* expected = kinds;
    for (const char* p = fmt; *p;) {
        if (*p != '%') {
            ++p;
            continue;
        }
        ++p;
        const char kind = readConversion(p);
        if (kind == 0) return false;
        if (kind == '%') continue;
        if (*expected != kind) return false;  // wrong kind, or more conversions than arguments
        ++expected;
    }
    return *expected == '\0';  // every argument consumed
}

std::string FormatInt(const char* fmt, int value) { return formatChecked(fmt, "d", value); }

std::string FormatInt2(const char* fmt, int first, int second) { return formatChecked(fmt, "dd", first, second); }

std::string FormatStr(const char* fmt, const char* text) { return formatChecked(fmt, "s", text ? text : ""); }

std::string FormatStrInt(const char* fmt, const char* text, int value) {
    return formatChecked(fmt, "sd", text ? text : "", value);
}
