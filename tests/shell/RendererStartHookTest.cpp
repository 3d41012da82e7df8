// The renderer start hook in a process of its own: the first call starts the game, a
// second one (a new drawing surface) only restores the graphics state.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessContext.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "shell/InitWorld.h"
#include "support/TempDir.h"

// Declared here by hand because the hook is reached only through its exported JNI name. The two
// integers are the surface's width and height in pixels.
extern "C" JNIEXPORT void JNICALL Java_com_Quorvane_lib_HueDropRenderer_nativeInit(JNIEnv*, jobject, jint, jint);

namespace {

class Counter : public engine::Ref {
public:
    void onPost(engine::Ref*) { ++posts; }
    int posts = 0;
};

}  // namespace

TEST(RendererStartHook, FirstCallStartsTheGameLaterCallsOnlyRestore) {
    std::unique_ptr<engine::HeadlessGLContext> context = engine::HeadlessGLContext::create(720, 1280);
    if (!context) GTEST_SKIP() << engine::HeadlessGLContext::lastError();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(HUEDROP_ASSETS_DIR);
    files->setWritablePath(dir.path() + "/");
    // The clock is a local handed over by address, so it must outlive each frame run below and be
    // taken out again before the test returns.
    engine::VirtualClock clock(1767268800.0);
    engine::Clock::setCurrent(&clock);
    engine::RecordingAudio::install();

    engine::Director* director = engine::Director::getInstance();
    // Without a frame size the director has not been started yet. Any earlier start in the same
    // process would make the first call below a later one.
    ASSERT_FALSE(director->hasFrameSize());
    Java_com_Quorvane_lib_HueDropRenderer_nativeInit(nullptr, nullptr, 720, 1280);
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(director->getFrameSize(), engine::Size(720, 1280));
    // 1280 * 640 / 720 = 1137.78: the design width stays 640 and the height follows the surface's
    // shape.
    EXPECT_NEAR(director->getDesignResolutionSize().height, 1137.78f, 0.01f);
    for (int i = 0; i < 3; ++i) director->mainLoop(1.0f / 60);
    // Weak: a scene built in place of a freed one may take its address.
    const engine::WeakPtr<engine::Scene> running(director->getRunningScene());
    ASSERT_NE(running.get(), nullptr);
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_NE(dynamic_cast<InitWorld*>(running->getChildren()[0]), nullptr);

    Counter counter;
    // Registered after the first call, so the count covers only the two later ones, one post each.
    engine::NotificationCenter::getInstance()->addObserver(&counter, &Counter::onPost, "event_come_to_foreground");
    Java_com_Quorvane_lib_HueDropRenderer_nativeInit(nullptr, nullptr, 720, 1280);
    Java_com_Quorvane_lib_HueDropRenderer_nativeInit(nullptr, nullptr, 720, 1280);
    EXPECT_EQ(counter.posts, 2);
    EXPECT_EQ(engine::Application::getInstance(), app);
    director->mainLoop(1.0f / 60);
    // Still set after another frame, so the scene itself survived and was not rebuilt.
    ASSERT_NE(running.get(), nullptr);
    EXPECT_EQ(director->getRunningScene(), running.get());
    // The centre was given the address of a local, so the observer goes before the counter does.
    engine::NotificationCenter::getInstance()->removeAllObservers(&counter);

    director->reset();
    engine::Clock::setCurrent(nullptr);
}
