/*
 * Gives native code access to Java through one process-wide JavaVM pointer. setJavaVM() has to run
 * first; until then getEnv() returns null and getStaticMethodInfo() fails. Lookups go through
 * getEnv(), which finds the environment of the calling thread.
 */
#include "engine/JniHelper.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<JavaVM*> g_vm{nullptr};

// The JDK's jni.h declares AttachCurrentThread with void**, Android's with JNIEnv**;
// this argument converts to whichever the header in use wants.
struct EnvOut {
    JNIEnv** env;
    operator void**() const { return reinterpret_cast<void**>(env); }  // NOLINT: implicit on purpose
    operator JNIEnv**() const { return env; }                          // NOLINT
};
}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) { g_vm.store(vm); }
JavaVM* JniHelper::getJavaVM() { return g_vm.load(); }

// A JNIEnv is valid only on its own thread, so it is asked for anew here, and a thread Java does
// not know yet is attached first.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (status == JNI_OK) return env;
    if (status == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(EnvOut{&env}, nullptr) == JNI_OK) return env;
    }
    return nullptr;
}

// On success info.classID is a local reference that the caller has to release. On failure info
// stays blank, because it is reset before the first check.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    info = JniMethodInfo{};
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        if (env->ExceptionCheck()) env->ExceptionClear();
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

std::string JniHelper::jstring2string(JNIEnv* env, jstring str) {
    if (!env || !str) return {};
    const char* chars = env->GetStringUTFChars(str, nullptr);
    if (!chars) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(str, chars);
    return out;
}

}  // namespace engine
