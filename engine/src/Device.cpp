#include "engine/Device.h"

#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::mutex& overrideLock() {
    static std::mutex m;
    return m;
}
std::string& overrideText() {
    static std::string text;
    return text;
}
}  // namespace

void setLanguageOverride(const std::string& language) {
    std::lock_guard<std::mutex> lock(overrideLock());
    overrideText() = language;
}

std::string getDeviceLanguage() {
    {
        std::lock_guard<std::mutex> lock(overrideLock());
        if (!overrideText().empty()) return overrideText();
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return value;
    }
    return "en_US";
}

}  // namespace engine
