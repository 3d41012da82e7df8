// The JNI exports of the engine's Java side (package com.Quorvane.lib). They only
// convert arguments and call the engine; docs/android.md lists each with its signature.
// The renderer start hook (nativeInit) belongs to the game and lives in game/shell.
#include <jni.h>

#include <algorithm>
#include <string>

#include "engine/AndroidSurface.h"
#include "engine/FileUtils.h"
#include "engine/JniHelper.h"

namespace {

namespace surface = engine::android;

using TouchCall = void (*)(int, float, float);

// Several fingers at once: parallel arrays of pointer ids and positions. Arrays of
// different lengths are read up to the shortest; a null array does nothing.
void forEachTouch(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys, TouchCall call) {
    if (!ids || !xs || !ys) return;
    const jsize n = std::min(env->GetArrayLength(ids), std::min(env->GetArrayLength(xs), env->GetArrayLength(ys)));
    if (n <= 0) return;
    jint* id = env->GetIntArrayElements(ids, nullptr);
    jfloat* x = env->GetFloatArrayElements(xs, nullptr);
    jfloat* y = env->GetFloatArrayElements(ys, nullptr);
    if (id && x && y) {
        for (jsize i = 0; i < n; ++i) call(id[i], x[i], y[i]);
    }
    // Nothing was written: JNI_ABORT releases without copying back.
    if (y) env->ReleaseFloatArrayElements(ys, y, JNI_ABORT);
    if (x) env->ReleaseFloatArrayElements(xs, x, JNI_ABORT);
    if (id) env->ReleaseIntArrayElements(ids, id, JNI_ABORT);
}

// A path from the Java side; empty for null or an empty string.
std::string pathFrom(JNIEnv* env, jstring path) { return engine::JniHelper::jstring2string(env, path); }

}  // namespace

#define RENDERER(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_Quorvane_lib_HueDropRenderer_##name
#define HELPER(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_Quorvane_lib_HueDropHelper_##name

// ---- com.Quorvane.lib.HueDropRenderer (called on the GL thread) ----

RENDERER(jboolean, nativeRender)(JNIEnv*, jobject) { return surface::renderFrame() ? JNI_TRUE : JNI_FALSE; }

// After each frame: 0 = render again at once, t > 0 = after t seconds, -1 = nothing due.
RENDERER(jfloat, nativeSecondsUntilNextFrame)(JNIEnv*, jobject) { return surface::secondsUntilNextFrame(); }

// Whether the surface keeps its picture across swaps (EGL_BUFFER_PRESERVED).
RENDERER(void, nativeSetBufferPreserved)(JNIEnv*, jobject, jboolean preserved) {
    surface::setBufferPreserved(preserved == JNI_TRUE);
}

RENDERER(void, nativeOnSurfaceChanged)(JNIEnv*, jobject, jint w, jint h) { surface::surfaceChanged(w, h); }

RENDERER(void, nativeOnPause)(JNIEnv*, jobject) { surface::pause(); }
RENDERER(void, nativeOnResume)(JNIEnv*, jobject) { surface::resume(); }

RENDERER(void, nativeTouchesBegin)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) { surface::touchBegan(id, x, y); }
RENDERER(void, nativeTouchesEnd)(JNIEnv*, jobject, jint id, jfloat x, jfloat y) { surface::touchEnded(id, x, y); }
RENDERER(void, nativeTouchesMove)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    forEachTouch(env, ids, xs, ys, surface::touchMoved);
}
RENDERER(void, nativeTouchesCancel)(JNIEnv* env, jobject, jintArray ids, jfloatArray xs, jfloatArray ys) {
    forEachTouch(env, ids, xs, ys, surface::touchCancelled);
}

RENDERER(jboolean, nativeKeyDown)(JNIEnv*, jobject, jint keyCode) {
    return surface::keyDown(keyCode) ? JNI_TRUE : JNI_FALSE;
}

// ---- com.Quorvane.lib.HueDropHelper (static; called before the first surface) ----

// The folder the app's resources were extracted to (the resource root).
HELPER(void, nativeSetResourceRoot)(JNIEnv* env, jclass, jstring path) {
    const std::string root = pathFrom(env, path);
    if (!root.empty()) engine::FileUtils::getInstance()->setResourceRoot(root);
}

// The app's files directory (Context.getFilesDir()): the database and every written file go there.
HELPER(void, nativeSetWritablePath)(JNIEnv* env, jclass, jstring path) {
    const std::string dir = pathFrom(env, path);
    if (!dir.empty()) engine::FileUtils::getInstance()->setWritablePath(dir);
}
