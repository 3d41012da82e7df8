// Library load hook: the Java runtime hands over its VM, which every bridge call needs.
#include <jni.h>

#include "engine/JniHelper.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}
