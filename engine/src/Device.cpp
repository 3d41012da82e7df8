/*
 * Finds the device's language by asking sources in turn: the override, the Java side, the locale
 * variables, then a fixed default. The first non-empty text wins and is returned unparsed, so a
 * value such as de_DE.UTF-8 reaches the caller whole.
 */
#include "engine/Device.h"

#include <cstdlib>
#include <mutex>

#include "engine/JniHelper.h"

namespace engine {

namespace {
// A static inside a function is built on first use, so a call from another static initializer
// still finds it ready.
std::mutex& overrideLock() {
    static std::mutex m;
    return m;
}
std::string& overrideText() {
    static std::string text;
    return text;
}

// The locale text of the engine's Java side; empty without a VM (the desktop), the
// class or the method, or when the call fails.
std::string javaLanguage() {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kJavaLanguageClass, kJavaLanguageMethod, "()Ljava/lang/String;"))
        return {};
    jobject answer = info.env->CallStaticObjectMethod(info.classID, info.methodID);
    std::string text;
    // A pending Java exception has to be cleared before the JNI calls below and before control
    // returns to Java.
    if (info.env->ExceptionCheck()) {
        info.env->ExceptionClear();
    } else {
        text = JniHelper::jstring2string(info.env, static_cast<jstring>(answer));
    }
    if (answer) info.env->DeleteLocalRef(answer);
    info.env->DeleteLocalRef(info.classID);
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
        // Copied under the lock, which is released before the Java call.
        if (!overrideText().empty()) return overrideText();
    }
    const std::string java = javaLanguage();
    if (!java.empty()) return java;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return value;
    }
    return "en_US";
}

}  // namespace engine
