#pragma once
// One native -> Java call: look the static method up again (nothing is cached), run it,
// swallow a Java exception so the next call starts clean, release the class reference.
#include <jni.h>

#include <string>

#include "engine/JniHelper.h"

namespace bridge {

constexpr const char* kJavaClass = "com/Quorvane/ObjCalls";

enum class CallResult {
    NotFound,  // no VM, class or method: the caller takes its fallback
    Threw,     // the Java method raised; its answer, if any, is not used
    Done,
};

template <typename Invoke>
CallResult CallJava(const char* method, const char* signature, Invoke&& invoke) {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kJavaClass, method, signature)) {
        return CallResult::NotFound;
    }
    invoke(info.env, info.classID, info.methodID);
    const bool threw = info.env->ExceptionCheck() == JNI_TRUE;
    if (threw) info.env->ExceptionClear();
    info.env->DeleteLocalRef(info.classID);
    return threw ? CallResult::Threw : CallResult::Done;
}

// The characters of a Java string as UTF-8 ("" for null).
std::string ReadJavaText(JNIEnv* env, jstring text);

// A new Java string from UTF-8 text, or null when the VM could not make one (a Java
// exception is then pending).
jstring NewJavaText(JNIEnv* env, const char* utf8);

// A new Java string from UTF-8 text (null text becomes ""), released when it leaves scope.
class JavaString {
public:
    JavaString(JNIEnv* env, const char* utf8);
    ~JavaString();
    JavaString(const JavaString&) = delete;
    JavaString& operator=(const JavaString&) = delete;
    jstring get() const { return ref_; }

private:
    JNIEnv* env_;
    jstring ref_;
};

}  // namespace bridge
