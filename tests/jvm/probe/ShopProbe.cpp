// Lets the JVM shop test open the real shop inside libhuedrop.so, step its per-frame
// update, press its buttons and read the balance, with the stand-in Java class answering
// the video and store calls. No GL context: the shop is built and updated, not drawn.
#include <jni.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "bridge/BridgeClock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "widgets/CCAlert.h"
#include "progress/ShopLayer.h"
#include "shell/GameStart.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "util/LocalizedString.h"

namespace {

engine::RefPtr<ShopLayer> g_shop;
std::int64_t g_clockAhead = 0;
std::int64_t ClockAhead() { return static_cast<std::int64_t>(std::time(nullptr)) + g_clockAhead; }

std::string Utf(JNIEnv* env, jstring s) {
    const char* chars = s ? env->GetStringUTFChars(s, nullptr) : nullptr;
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

engine::MenuItem* Button(int tag) {
    engine::Node* menu = g_shop ? g_shop->getChildByTag(ShopLayer::kTagMenu) : nullptr;
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_Quorvane_ShopProbe_##name

PROBE(jboolean, open)(JNIEnv* env, jclass, jstring assets, jstring writable, jint coins) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(Utf(env, assets));
    files->setWritablePath(Utf(env, writable));
    GameStartSetUpFiles();  // the texts, tables and atlas ship inside the packed archive
    files = engine::FileUtils::getInstance();  // the archive-reading service from here on
    files->addSearchPath("pic/EN");
    engine::Director::getInstance()->setFrameSize(640, 1136);
    engine::Director::getInstance()->setDesignResolutionSize(640, 1136);
    LocalizedString::Create(0, "pic/StringEN.txt");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pic.plist");
    sqliteDB::Create((files->getWritablePath() + "UserData.db").c_str());
    GameData::Create();
    GameData::share()->coins = coins;
    g_shop = ShopLayer::create();
    return g_shop ? JNI_TRUE : JNI_FALSE;
}

PROBE(void, close)(JNIEnv*, jclass) {
    g_shop = nullptr;
    GameData::Destroy();
    sqliteDB::Destroy();
    LocalizedString::Destroy();
}

// Moves the bridge's ad clock on (the video pacing waits 10 s after a video).
PROBE(void, advanceClock)(JNIEnv*, jclass, jlong seconds) {
    g_clockAhead += seconds;
    bridge::SetTimeSource(&ClockAhead);
}

PROBE(void, frame)(JNIEnv*, jclass) {
    if (g_shop) g_shop->update(1.0f / 60.0f);
}

// Nanoseconds for `count` per-frame updates in a row.
PROBE(jlong, timeFrames)(JNIEnv*, jclass, jint count) {
    if (!g_shop) return -1;
    const auto start = std::chrono::steady_clock::now();
    for (jint i = 0; i < count; ++i) g_shop->update(1.0f / 60.0f);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

PROBE(jboolean, press)(JNIEnv*, jclass, jint tag) {
    engine::MenuItem* item = Button(tag);
    if (!item || !item->isEnabled()) return JNI_FALSE;
    g_shop->menuCallbackBuy(item);
    return JNI_TRUE;
}

PROBE(jboolean, enabled)(JNIEnv*, jclass, jint tag) {
    engine::MenuItem* item = Button(tag);
    return item && item->isEnabled() ? JNI_TRUE : JNI_FALSE;
}

PROBE(jboolean, hasChild)(JNIEnv*, jclass, jint tag) {
    return g_shop && g_shop->getChildByTag(tag) ? JNI_TRUE : JNI_FALSE;
}

// The result alert's message ("" without one); the alert is taken away, as its button would.
PROBE(jstring, takeResult)(JNIEnv* env, jclass) {
    auto* alert = g_shop ? dynamic_cast<CCAlert*>(g_shop->getChildByTag(ShopLayer::kTagResult)) : nullptr;
    const std::string text = alert ? alert->getMessage() : "";
    if (alert) g_shop->removeChildByTag(ShopLayer::kTagResult, true);
    return env->NewStringUTF(text.c_str());
}

PROBE(jint, coins)(JNIEnv*, jclass) { return GameData::share() ? GameData::share()->coins : -1; }
PROBE(void, setCoins)(JNIEnv*, jclass, jint coins) {
    if (GameData::share()) GameData::share()->coins = coins;
}
