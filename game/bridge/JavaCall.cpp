/*
 * Converts between Java strings and UTF-8 by way of UTF-16, not JNI's modified UTF-8, so
 * characters such as emoji use standard encoding.
 */
#include "bridge/JavaCall.h"

#include "bridge/Utf8.h"

namespace bridge {

std::string ReadJavaText(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    // Copies the text before the release below ends access to chars.
    std::string out = Utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring NewJavaText(JNIEnv* env, const char* utf8) {
    const std::u16string chars = Utf8ToUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(chars.data()), static_cast<jsize>(chars.size()));
}

JavaString::JavaString(JNIEnv* env, const char* utf8) : env_(env), ref_(NewJavaText(env, utf8)) {}

JavaString::~JavaString() {
    // The local reference belongs to the thread of env_, so the object must be destroyed there.
    if (ref_) env_->DeleteLocalRef(ref_);
}

}  // namespace bridge
