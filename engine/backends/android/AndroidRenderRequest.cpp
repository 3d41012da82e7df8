// The change mark's way to the Java side: when the mark goes from clear to set, the
// static com.Quorvane.lib.HueDropRenderer.requestRender() asks the view for a frame
// (GLSurfaceView.requestRender is safe from any thread; the mark is set on the GL
// thread). The class and method are looked up once, at install: FindClass there runs
// inside a native method of the renderer, so it sees the app's class loader.
#include <jni.h>

#include "engine/AndroidSurface.h"
#include "engine/JniHelper.h"
#include "engine/Log.h"
#include "engine/RedrawMark.h"

namespace engine {
namespace android {

namespace {

constexpr const char* kRendererClass = "com/Quorvane/lib/HueDropRenderer";
constexpr const char* kRequestMethod = "requestRender";

struct JavaTarget {
    jclass cls = nullptr;  // a global reference, kept for the life of the process
    jmethodID method = nullptr;
};

JavaTarget& target() {
    static JavaTarget t;
    return t;
}

void requestRenderFromJava() {
    const JavaTarget& t = target();
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !t.cls || !t.method) return;
    env->CallStaticVoidMethod(t.cls, t.method);
    // A throw in the Java side must not reach the engine code that set the mark.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        writeLog("requestRender threw; the frame is requested by what is due instead");
    }
}

}  // namespace

bool installRenderRequests() {
    JavaTarget& t = target();
    if (!t.cls) {
        JNIEnv* env = JniHelper::getEnv();
        if (!env) return false;
        jclass local = env->FindClass(kRendererClass);
        if (!local) {
            env->ExceptionClear();
            return false;
        }
        jmethodID method = env->GetStaticMethodID(local, kRequestMethod, "()V");
        if (!method) {
            env->ExceptionClear();
            env->DeleteLocalRef(local);
            return false;
        }
        t.cls = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
        if (!t.cls) return false;
        t.method = method;
    }
    setRedrawListener(requestRenderFromJava);
    return true;
}

}  // namespace android
}  // namespace engine
