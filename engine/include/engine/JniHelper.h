#pragma once
// The Java-call utility: keeps the JavaVM handed over at library load, attaches the
// calling thread and looks up static methods. Without a VM (the desktop) every
// lookup reports failure, so callers take their fallbacks.
#include <jni.h>
#include <string>

namespace engine {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;   // a local reference: release it after the call
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The calling thread's environment, attaching the thread when needed; nullptr without a VM.
    static JNIEnv* getEnv();
    // Fills info and returns true when the class and the static method exist. A pending
    // Java exception from a failed lookup is cleared.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);
    // UTF-8 copy of a Java string ("" for null).
    static std::string jstring2string(JNIEnv* env, jstring str);
};

}  // namespace engine
