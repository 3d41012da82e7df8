#pragma once
// Device facts the game asks the platform for.
#include <string>

namespace engine {

// The device language as the platform reports it, for example "en_US", "zh_TW" or "TW".
// An override (setLanguageOverride, set by the hosts from a command-line option) comes
// first. With a Java VM (Android) the engine's Java side answers next: the static method
// below returns the locale text (such as Locale.getDefault().toString()). Without a VM,
// or when the Java side has no answer, LC_ALL, LC_MESSAGES and LANG are read.
std::string getDeviceLanguage();
void setLanguageOverride(const std::string& language);  // empty clears it

// The engine's Java side: static String getCurrentLanguage() of this class.
constexpr const char* kJavaLanguageClass = "com/Quorvane/lib/HueDropHelper";
constexpr const char* kJavaLanguageMethod = "getCurrentLanguage";

}  // namespace engine
