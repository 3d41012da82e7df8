#pragma once
// The engine log: printf-style lines to stderr (or to a sink a test or host installs).
#include <functional>
#include <string>

namespace engine {

// One line; the newline is added. Lines longer than 16 KiB are cut.
void writeLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives every line instead of stderr; an empty function restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
