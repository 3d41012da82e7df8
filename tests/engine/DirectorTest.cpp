/*
 * Exercises the director's frame loop: how the design area maps onto the frame, when scenes are
 * swapped and freed, and what pausing, stopping or ending does to time and drawing. Scene tests
 * use LoggingScene, which appends its life-cycle calls to the shared events list, so the exact
 * order can be compared. FakeTransition stands between two such scenes and forwards the calls the
 * director leaves to it. Scene switches are requested first and take effect in a later frame, so
 * tests run frames() between the request and the check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

using namespace engine;
using enginetest::CoreTest;

namespace {

// Lives outside the scenes because their destructors write to it as well.
std::vector<std::string> events;

// Each override logs before it calls the base class, so a scene's own entry comes ahead of
// anything the base call sets off.
struct LoggingScene : Scene {
    std::string name;
    static LoggingScene* make(const std::string& n) {
        auto* s = createAutoreleased<LoggingScene>();
        s->name = n;
        return s;
    }
    ~LoggingScene() override { events.push_back(name + ":freed"); }
    void onEnter() override {
        events.push_back(name + ":enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        events.push_back(name + ":finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        events.push_back(name + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        events.push_back(name + ":cleanup");
        Scene::cleanup();
    }
};

// Follows the director's transition protocol the way the real transitions do.
struct FakeTransition : Scene {
    // Both scenes are retained in make() and released in the destructor, so neither can vanish
    // while the transition runs.
    Scene* in = nullptr;
    Scene* out = nullptr;
    static FakeTransition* make(float duration, Scene* incoming) {
        auto* t = createAutoreleased<FakeTransition>();
        t->in = incoming;
        t->in->retain();
        // Whatever is running at creation becomes the outgoing scene, so make() has to be called
        // before the switch; with no running scene it stays null, hence the checks below.
        t->out = Director::getInstance()->getRunningScene();
        if (t->out) t->out->retain();
        // The timer belongs to the transition itself and ends it through done() once the duration
        // has passed.
        t->scheduleOnce(&FakeTransition::done, duration);
        return t;
    }
    ~FakeTransition() override {
        events.push_back("transition:freed");
        if (in) in->release();
        if (out) out->release();
    }
    bool isTransition() const override { return true; }
    // The old scene is told that its exit has begun but is not taken out yet, so both scenes are
    // live until the transition ends.
    void onEnter() override {
        Scene::onEnter();
        if (out) out->onExitTransitionDidStart();
        in->onEnter();
    }
    // The outgoing scene's real exit happens here, when the director drops the transition, and not
    // when the switch began.
    void onExit() override {
        Scene::onExit();
        if (out) out->onExit();
    }
    void cleanup() override {
        Scene::cleanup();
        if (out) out->cleanup();
    }
    // The incoming scene is drawn second, and so on top.
    void visit(Renderer& r, const AffineTransform& t) override {
        if (out) out->visit(r, t);
        in->visit(r, t);
    }
    // Hands the incoming scene to the director. It was entered in onEnter() already, so it gets
    // only its finish call and no second enter.
    void done(float) { Director::getInstance()->finishTransition(in); }
};

struct BackLayer : Layer {
    int backs = 0;
    void keyBackClicked() override { ++backs; }
};

}  // namespace

class DirectorTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Comes after the base SetUp, so each test starts from an empty log.
        events.clear();
    }
};

TEST_F(DirectorTest, ShowAllMapsTheDesignIntoTheFrameWithLetterboxBars) {
    // The scale is the smaller of the two ratios and the bars share what is left. For 1080 x 1920
    // that is min(1.6875, 1.6901) = 1.6875, so the height is 1136 * 1.6875 = 1917 and y is (1920 -
    // 1917) / 2 = 1.5.
    struct Case {
        float fw, fh;
        float scale, x, y, w, h;
    };
    // A fixed 640 x 1136 design: uniform scale, bars where the aspect differs.
    const Case cases[] = {
        {640, 1136, 1.0f, 0, 0, 640, 1136},
        {1080, 1920, 1.6875f, 0, 1.5f, 1080, 1917},
        {1536, 2048, 1.8028169f, 191.09859f, 0, 1153.8028f, 2048},
        {750, 1334, 1.171875f, 0, 1.375f, 750, 1331.25f},
        {1440, 3200, 2.25f, 0, 322, 1440, 2556},
        {2048, 1536, 1.3521127f, 591.32397f, 0, 865.35211f, 1536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh);
        director->setFrameSize(c.fw, c.fh);
        director->setDesignResolutionSize(640, 1136);
        EXPECT_NEAR(director->getDesignScale(), c.scale, 1e-4f);
        const Rect vp = director->getViewportPixels();
        EXPECT_NEAR(vp.origin.x, c.x, 1e-2f);
        EXPECT_NEAR(vp.origin.y, c.y, 1e-2f);
        EXPECT_NEAR(vp.size.width, c.w, 1e-2f);
        EXPECT_NEAR(vp.size.height, c.h, 1e-2f);
        EXPECT_EQ(director->getWinSize(), Size(640, 1136));
        EXPECT_EQ(director->getVisibleSize(), Size(640, 1136));
        EXPECT_EQ(director->getVisibleOrigin(), Vec2(0, 0));
        // The viewport's corners are the design area's corners.
        const Vec2 lo = director->frameToDesign(Vec2(c.x, c.y));
        const Vec2 hi = director->frameToDesign(Vec2(c.x + c.w, c.y + c.h));
        EXPECT_NEAR(lo.x, 0, 1e-2f);
        EXPECT_NEAR(lo.y, 0, 1e-2f);
        EXPECT_NEAR(hi.x, 640, 1e-2f);
        EXPECT_NEAR(hi.y, 1136, 1e-2f);
        // Window pixels (y down) flip first.
        const Vec2 mid = director->frameTopLeftToDesign(Vec2(c.fw / 2, c.fh / 2));
        EXPECT_NEAR(mid.x, 320, 1e-2f);
        EXPECT_NEAR(mid.y, 568, 1e-2f);
    }
}

TEST_F(DirectorTest, DesignWithTheScreensAspectFillsTheFrame) {
    const float sizes[][2] = {{640, 1136}, {1080, 1920}, {1536, 2048}, {750, 1334}, {1440, 3200}, {2048, 1536}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1]);
        // The game's rule: at least 640 x 1136 with the screen's aspect ratio.
        const float candidate = s[1] * 640 / s[0];
        // The candidate is the design height at a width of 640. For 1440 x 3200 it is about 1422,
        // tall enough, so the design is 640 x 1422. For 1536 x 2048 it is about 853, too low, so
        // the height is fixed at 1136 and the width becomes 852.
        const Size design = candidate < 1136 ? Size(s[0] * 1136 / s[1], 1136) : Size(640, candidate);
        director->setFrameSize(s[0], s[1]);
        director->setDesignResolutionSize(design.width, design.height);
        const Rect vp = director->getViewportPixels();
        EXPECT_NEAR(vp.origin.x, 0, 0.01f);
        EXPECT_NEAR(vp.origin.y, 0, 0.01f);
        EXPECT_NEAR(vp.size.width, s[0], 0.01f);
        EXPECT_NEAR(vp.size.height, s[1], 0.01f);
        EXPECT_EQ(director->getWinSize(), design);
    }
}

TEST_F(DirectorTest, FrameDrawsTheSceneIntoTheViewport) {
    director->setFrameSize(1440, 3200);
    director->setDesignResolutionSize(640, 1136);
    scene->addChild(LayerColor::create(Color4B(1, 2, 3, 255), 10, 10));
    // Drops what earlier frames recorded, so the counts below belong to one frame.
    renderer.clear();
    frames(1);
    ASSERT_EQ(renderer.frames.size(), 1u);
    EXPECT_EQ(renderer.frames[0].fbWidth, 1440);
    EXPECT_EQ(renderer.frames[0].fbHeight, 3200);
    // The scale is 2.25: 1136 * 2.25 = 2556 pixels of height, with (3200 - 2556) / 2 = 322 below
    // and above.
    EXPECT_EQ(renderer.frames[0].viewport, Rect(0, 322, 1440, 2556));
    EXPECT_EQ(renderer.frames[0].design, Rect(0, 0, 640, 1136));
    EXPECT_EQ(renderer.quads.size(), 1u);
}

TEST_F(DirectorTest, ReplaceSceneSwitchesInTheNextFrameAndFreesTheOldScene) {
    LoggingScene* first = LoggingScene::make("first");
    director->replaceScene(first);
    frames(1);
    EXPECT_EQ(director->getRunningScene(), first);
    // Forgets the first scene's own entry, which is not under test here.
    events.clear();
    LoggingScene* second = LoggingScene::make("second");
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first) << "nothing changes under the caller";
    frames(1);
    EXPECT_EQ(director->getRunningScene(), second);
    // The old scene leaves and is cleaned up before the new one enters, so the two are never
    // active together without a transition. It is freed last, after the new scene has taken over.
    EXPECT_EQ(events, (std::vector<std::string>{"first:exit", "first:cleanup", "second:enter", "second:finish",
                                                "first:freed"}));
}

TEST_F(DirectorTest, TransitionProtocol) {
    LoggingScene* from = LoggingScene::make("from");
    director->replaceScene(from);
    frames(1);
    events.clear();
    LoggingScene* to = LoggingScene::make("to");
    director->replaceScene(FakeTransition::make(0.5f, to));
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"to:enter"})) << "the transition took over the old scene";
    EXPECT_TRUE(director->getRunningScene()->isTransition());
    // Touches are held off for as long as the transition runs and let through again once it has
    // finished.
    EXPECT_FALSE(TouchDispatcher::getInstance()->isDispatchEvents());
    // Thirty frames of 1/60 s cover the 0.5 s after which done() fires.
    frames(30);
    EXPECT_EQ(director->getRunningScene(), to);
    EXPECT_TRUE(TouchDispatcher::getInstance()->isDispatchEvents());
    // The transition logs its own end before it releases its scenes, and it is the last owner of
    // the old one, so from:freed can only follow it.
    EXPECT_EQ(events, (std::vector<std::string>{"to:enter", "from:exit", "from:cleanup", "to:finish", "transition:freed",
                                                "from:freed"}));
}

TEST_F(DirectorTest, BackKeyReachesTheEnabledLayersOfTheRunningScene) {
    auto* on = createAutoreleased<BackLayer>();
    auto* off = createAutoreleased<BackLayer>();
    auto* nested = createAutoreleased<BackLayer>();
    on->setKeypadEnabled(true);
    nested->setKeypadEnabled(true);
    scene->addChild(on);
    scene->addChild(off);
    // The enabled layer sits below a disabled one: the search must go on into the children of
    // layers that do not listen.
    off->addChild(nested);
    auto* elsewhere = createAutoreleased<BackLayer>();
    elsewhere->setKeypadEnabled(true);
    // Never given to the director, so the test holds the scene itself.
    RefPtr<Scene> other(Scene::create());
    other->addChild(elsewhere);
    director->dispatchBackKey();
    EXPECT_EQ(on->backs, 1);
    EXPECT_EQ(off->backs, 0);
    EXPECT_EQ(nested->backs, 1);
    EXPECT_EQ(elsewhere->backs, 0);
}

TEST_F(DirectorTest, StoppedAnimationNeitherStepsNorDraws) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    director->stopAnimation();
    renderer.clear();
    frames(30);
    EXPECT_TRUE(renderer.frames.empty());
    EXPECT_EQ(n->getPositionX(), 0);
    director->startAnimation();
    // If the stopped half second had been saved up, the node would reach 60 here and not 30.
    frames(30);
    EXPECT_EQ(renderer.frames.size(), 30u);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

TEST_F(DirectorTest, PausedDirectorStillDrawsWhatChanges) {
    Node* n = Node::create();
    scene->addChild(n);
    // Draws the new node once, so nothing is waiting to be drawn when the pause begins.
    frames(1);
    director->pause();
    renderer.clear();
    n->setPosition(5, 0);  // a change made while paused, as a dialog's touch does
    frames(3);
    // Only the first of the three frames has something new to show; the other two draw nothing.
    EXPECT_EQ(renderer.frames.size(), 1u);
    director->resume();
}

TEST_F(DirectorTest, EndReleasesTheScenes) {
    LoggingScene* s = LoggingScene::make("last");
    director->replaceScene(s);
    frames(1);
    events.clear();
    director->end();
    EXPECT_TRUE(director->isEnded());
    // The flag is checked right after end(), but the scenes only after one more frame, so their
    // release may take place in that frame.
    frames(1);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"last:exit", "last:cleanup", "last:freed"}));
}

TEST(ApplicationTest, RunCallsLaunchFinishedOnTheOneApplication) {
    struct App : Application {
        int launched = 0;
        bool ok = true;
        // The comma counts the call first and then returns ok.
        bool applicationDidFinishLaunching() override { return ++launched, ok; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    {
        // The inner block ends the application's life before the last check: its destructor must
        // clear the global instance.
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(app.run(), 0);
        // A failed launch turns into exit code 1, where success gives 0.
        app.ok = false;
        EXPECT_EQ(app.run(), 1);
        EXPECT_EQ(app.launched, 2);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(ClockTest, VirtualClockStandsInForTheWallClock) {
    VirtualClock clock(86400.0 * 365);
    Clock::setCurrent(&clock);
    // now() gives whole seconds, seconds() keeps the fraction, so only the latter can show the 1.5
    // s advance.
    EXPECT_EQ(Clock::current().now(), 86400 * 365);
    clock.advance(1.5);
    EXPECT_DOUBLE_EQ(Clock::current().seconds(), 86400.0 * 365 + 1.5);
    // Passing null brings back the real clock. This must happen before the local clock goes out of
    // scope, or the global pointer would dangle.
    Clock::setCurrent(nullptr);
    EXPECT_GT(Clock::current().now(), 1600000000);
}

TEST_F(DirectorTest, BrokenFrameTimesAndSizesAreIgnored) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    // A single NaN added to an action's elapsed time would make it NaN for good, so such a frame
    // has to be dropped whole.
    director->mainLoop(std::nanf(""));
    director->mainLoop(-1);
    director->mainLoop(INFINITY);
    EXPECT_EQ(n->getPositionX(), 0);
    // Exactly the move's 0.5 s: reaching 30 now shows that the bad frames added and removed no
    // time.
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30);

    director->setDesignResolutionSize(std::nanf(""), 100);
    director->setDesignResolutionSize(0, 100);
    director->setFrameSize(INFINITY, 100);
    // Bad values leave the earlier sizes in place, so the director never scales by zero, NaN or
    // infinity.
    EXPECT_EQ(director->getWinSize(), Size(640, 1136));
    EXPECT_EQ(director->getFrameSize(), Size(640, 1136));
}

TEST_F(DirectorTest, SceneSwitchCancelsTouchesInProgress) {
    struct Holder : Layer {
        int cancelled = 0, ended = 0;
        // Returning true claims the touch, so its later events are owed to this layer.
        bool ccTouchBegan(Touch*, Event*) override { return true; }
        void ccTouchEnded(Touch*, Event*) override { ++ended; }
        void ccTouchCancelled(Touch*, Event*) override { ++cancelled; }
    };
    // Held here as well, because the old scene is freed in the switch and the counters are read
    // afterwards.
    RefPtr<Holder> holder(createAutoreleased<Holder>());
    holder->setTouchEnabled(true);
    scene->addChild(holder.get());
    TouchDispatcher::getInstance()->touchBegan(1, Vec2(5, 5));
    director->replaceScene(Scene::create());
    frames(1);
    // The finger lifts after the switch. The touch was already closed by the cancel, so the layer
    // must not also hear of an end.
    TouchDispatcher::getInstance()->touchEnded(1, Vec2(5, 5));
    EXPECT_EQ(holder->cancelled, 1);
    EXPECT_EQ(holder->ended, 0);
    EXPECT_FALSE(TouchDispatcher::getInstance()->hasDelegate(holder.get()));
}
