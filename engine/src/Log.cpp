/*
 * Formats printf-style messages and passes them to the installed sink, or to stderr with a newline
 * when there is none.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {

namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void writeLog(const char* format, ...) {
    if (!format) return;
    char buffer[16384];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 16383 characters plus the terminator; a negative result means
    // formatting failed.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    std::string line(buffer);
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace engine
