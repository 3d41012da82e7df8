// Lets the Java start-hook test look at what the launch left behind inside libhuedrop.so
// (director, application, first scene, loaded resources) and step frames the way the
// engine's Java renderer would, without adding anything to the game for it.
#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "menus/MainLayer.h"
#include "play/GameLayer.h"
#include "play/ContinueScore.h"
#include "shell/InitWorld.h"
#include "storage/GameData.h"
#include "util/LocalizedString.h"

namespace {

// Reads launch state through the engine's shared instances and hands it to Java as plain numbers,
// flags, strings and small arrays. Objects such as scenes and the application are reported by
// address, so Java can compare them but not use them. A few probes also act: they set the file
// roots, step the director's main loop, or set the continue score. This counter takes part once
// watchForegroundEvents has registered it, and foregroundEvents then reads its total.
class ForegroundCounter : public engine::Ref {
public:
    void onPost(engine::Ref*) { ++posts; }
    int posts = 0;
};

// Lives until the process ends, like the observers the engine keeps.
ForegroundCounter* g_counter = nullptr;

// Goes through uintptr_t, so the address fits a jlong on 32-bit and 64-bit builds alike. A null
// pointer comes out as 0 on the supported platforms, which Java can read as "none".
jlong Id(const void* p) { return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(p)); }

jfloatArray Pair(JNIEnv* env, float a, float b) {
    jfloatArray out = env->NewFloatArray(2);
    const jfloat values[2] = {a, b};
    // NewFloatArray gives null when memory runs out and leaves an exception pending, so the copy
    // is skipped and Java sees the exception.
    if (out) env->SetFloatArrayRegion(out, 0, 2, values);
    return out;
}

jstring Text(JNIEnv* env, const std::string& s) { return env->NewStringUTF(s.c_str()); }

}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_Quorvane_StartProbe_##name

// Stand in for the platform's file service, which points the root at the app's assets
// and the writable folder at the app's own files.
PROBE(void, setResourceRoot)(JNIEnv* env, jclass, jstring root) {
    const char* chars = env->GetStringUTFChars(root, nullptr);
    // Null here means the characters could not be obtained and an exception is already pending, so
    // nothing is set and nothing needs releasing.
    if (!chars) return;
    engine::FileUtils::getInstance()->setResourceRoot(chars);
    env->ReleaseStringUTFChars(root, chars);
}
PROBE(void, setWritablePath)(JNIEnv* env, jclass, jstring dir) {
    const char* chars = env->GetStringUTFChars(dir, nullptr);
    if (!chars) return;
    engine::FileUtils::getInstance()->setWritablePath(chars);
    env->ReleaseStringUTFChars(dir, chars);
}
PROBE(jobjectArray, searchPaths)(JNIEnv* env, jclass) {
    const std::vector<std::string>& paths = engine::FileUtils::getInstance()->getSearchPaths();
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(paths.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    // The loop is skipped if the array could not be made. Each string's local reference is dropped
    // inside it, so the number of live references does not grow with the number of paths.
    for (std::size_t i = 0; out && i < paths.size(); ++i) {
        jstring s = Text(env, paths[i]);
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        env->DeleteLocalRef(s);
    }
    return out;
}

PROBE(jlong, applicationId)(JNIEnv*, jclass) { return Id(engine::Application::getInstance()); }
PROBE(jboolean, hasFrameSize)(JNIEnv*, jclass) { return engine::Director::getInstance()->hasFrameSize(); }
PROBE(jfloatArray, frameSize)(JNIEnv* env, jclass) {
    const engine::Size s = engine::Director::getInstance()->getFrameSize();
    return Pair(env, s.width, s.height);
}
PROBE(jfloatArray, designSize)(JNIEnv* env, jclass) {
    const engine::Size s = engine::Director::getInstance()->getDesignResolutionSize();
    return Pair(env, s.width, s.height);
}
PROBE(jdouble, animationInterval)(JNIEnv*, jclass) { return engine::Director::getInstance()->getAnimationInterval(); }
PROBE(jboolean, hasRenderer)(JNIEnv*, jclass) { return engine::Renderer::current() != nullptr; }

PROBE(jlong, runningSceneId)(JNIEnv*, jclass) { return Id(engine::Director::getInstance()->getRunningScene()); }
PROBE(jlong, nextSceneId)(JNIEnv*, jclass) { return Id(engine::Director::getInstance()->getNextScene()); }
// The kind of the running scene's first layer: "InitWorld", "MainLayer", "GameLayer", "other" or "none".
PROBE(jstring, runningLayer)(JNIEnv* env, jclass) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The emptiness check has to precede the access to element 0. A scene without children answers
    // "none", just like having no scene.
    if (!scene || scene->getChildren().empty()) return Text(env, "none");
    // Only the first child is examined; a known layer further back in the list is reported as
    // "other".
    engine::Node* layer = scene->getChildren()[0];
    if (dynamic_cast<InitWorld*>(layer)) return Text(env, "InitWorld");
    if (dynamic_cast<MainLayer*>(layer)) return Text(env, "MainLayer");
    if (dynamic_cast<GameLayer*>(layer)) return Text(env, "GameLayer");
    return Text(env, "other");
}
PROBE(void, stepFrames)(JNIEnv*, jclass, jint frames) {
    engine::Director* director = engine::Director::getInstance();
    // Each step passes a fixed 1/60 s instead of measured time, so 60 frames amount to one second
    // whatever the speed of the machine.
    for (jint i = 0; i < frames; ++i) director->mainLoop(1.0f / 60);
}

PROBE(jint, continueScore)(JNIEnv*, jclass) { return CONTINUESCORE; }
PROBE(void, setContinueScore)(JNIEnv*, jclass, jint score) { CONTINUESCORE = score; }

PROBE(void, watchForegroundEvents)(JNIEnv*, jclass) {
    // A second call keeps the first counter. Registering another would lose the total so far.
    if (g_counter) return;
    g_counter = new ForegroundCounter();
    engine::NotificationCenter::getInstance()->addObserver(g_counter, &ForegroundCounter::onPost,
                                                          "event_come_to_foreground");
}
// 0 can mean that nothing was posted or that nobody is watching yet, so watchForegroundEvents has
// to come first.
PROBE(jint, foregroundEvents)(JNIEnv*, jclass) { return g_counter ? g_counter->posts : 0; }

PROBE(jboolean, hasProgressRecord)(JNIEnv*, jclass) { return GameData::share() != nullptr; }
PROBE(jboolean, hasStringTable)(JNIEnv*, jclass) {
    // The null check guards the second call, since the string object may not have been created
    // yet.
    return LocalizedString::Share() != nullptr && LocalizedString::Share()->HasTable();
}
PROBE(jboolean, hasSpriteFrame)(JNIEnv* env, jclass, jstring name) {
    const char* chars = env->GetStringUTFChars(name, nullptr);
    if (!chars) return JNI_FALSE;
    // The name's characters are needed for the lookup, so they are released only after the answer
    // has been reduced to a flag.
    const bool found = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(chars) != nullptr;
    env->ReleaseStringUTFChars(name, chars);
    return found;
}
