#pragma once
// Device facts the game asks the platform for.
#include <string>

namespace engine {

// The device language as the platform reports it, for example "en_US", "zh_TW" or "TW".
// Android asks the Java side; the desktop reads an override (setLanguageOverride, set from
// a command-line option), then LC_ALL, LC_MESSAGES and LANG.
std::string getDeviceLanguage();
void setLanguageOverride(const std::string& language);  // empty clears it

}  // namespace engine
