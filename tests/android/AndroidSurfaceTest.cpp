// The calls the engine's Java side makes on the GL thread, against the real director:
// frame time from the clock seam, touches in surface pixels, keys, pause / resume once
// per trip, surface size changes, and nothing at all before the launch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/AndroidSurface.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/RedrawMark.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace {

namespace surface = engine::android;
using engine::Director;
using engine::Vec2;

// Records what reaches the running scene.
class ProbeLayer : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setKeypadEnabled(true);
        scheduleUpdate();
        return true;
    }
    bool ccTouchBegan(engine::Touch* t, engine::Event*) override { return log("began", t), true; }
    void ccTouchMoved(engine::Touch* t, engine::Event*) override { log("moved", t); }
    void ccTouchEnded(engine::Touch* t, engine::Event*) override { log("ended", t); }
    void ccTouchCancelled(engine::Touch* t, engine::Event*) override { log("cancelled", t); }
    void keyBackClicked() override { events.push_back("back"); }
    void keyMenuClicked() override { events.push_back("menu"); }
    void update(float dt) override { steps.push_back(dt); }

    std::vector<std::string> events;
    std::vector<Vec2> where;
    std::vector<float> steps;

private:
    void log(const char* what, engine::Touch* t) {
        events.push_back(std::string(what) + " " + std::to_string(t->getId()));
        where.push_back(t->getLocation());
    }
};

class CountingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        trips.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        trips.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    std::vector<std::string> trips;
};

class AndroidSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::setCurrent(&clock);
        surface::resetSurfaceState();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->startAnimation();
        engine::Clock::setCurrent(nullptr);
        surface::resetSurfaceState();
    }
    // What the start hook does on the first surface: frame size, design size, first scene.
    void launch(float w, float h, float designW, float designH) {
        Director* d = Director::getInstance();
        d->setFrameSize(w, h);
        d->setDesignResolutionSize(designW, designH);
        engine::Scene* scene = engine::Scene::create();
        layer = engine::createAutoreleased<ProbeLayer>();
        scene->addChild(layer);
        d->runWithScene(scene);
    }
    void frame(double seconds) {
        clock.advance(seconds);
        surface::renderFrame();
    }

    engine::VirtualClock clock{1000.0};
    CountingApp app;
    ProbeLayer* layer = nullptr;
};

// Runs first in this program, while the director has never had a frame size.
TEST_F(AndroidSurfaceTest, BeforeTheLaunchEveryCallIsIgnored) {
    if (Director::getInstance()->hasFrameSize()) GTEST_SKIP() << "needs a process in which nothing has launched";
    EXPECT_TRUE(surface::renderFrame());
    surface::surfaceChanged(1080, 1920);
    EXPECT_FALSE(Director::getInstance()->hasFrameSize()) << "a size change before the launch would look like one";
    surface::touchBegan(0, 10, 10);
    EXPECT_FALSE(surface::keyDown(surface::kKeyCodeBack));
    surface::pause();
    EXPECT_FALSE(surface::isPaused());
    EXPECT_TRUE(app.trips.empty());
}

TEST_F(AndroidSurfaceTest, FramesStepTheClockTimeClampedAndNeverBackwards) {
    launch(640, 1136, 640, 1136);
    frame(0);      // the first frame steps nothing
    frame(1.0 / 60);
    frame(0.05);
    frame(10.0);   // a stall
    clock.advance(-30.0);  // the wall clock set back
    surface::renderFrame();
    frame(1.0 / 60);
    const std::vector<float> want = {0.0f, 1.0f / 60, 0.05f, 0.25f, 0.0f, 1.0f / 60};
    ASSERT_EQ(layer->steps.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(layer->steps[i], want[i], 1e-5) << "frame " << i;
}

TEST_F(AndroidSurfaceTest, TouchesArriveInDesignCoordinatesWithTheirFingers) {
    // 720 x 1280 pixels show a 640 x 1137.78 design area: 1.125 pixels per unit, no bars.
    launch(720, 1280, 640, 1280 * 640 / 720.0f);
    surface::touchBegan(3, 360, 0);      // top centre of the surface
    surface::touchBegan(5, 0, 1280);     // bottom-left corner
    surface::touchMoved(3, 360, 640);
    surface::touchEnded(3, 360, 640);
    surface::touchCancelled(5, NAN, NAN);  // still ends finger 5
    surface::touchMoved(5, 1, 1);          // no longer down: ignored
    surface::touchBegan(7, NAN, 3);        // garbage position: ignored
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 3", "began 5", "moved 3", "ended 3", "cancelled 5"}));
    ASSERT_GE(layer->where.size(), 3u);
    EXPECT_NEAR(layer->where[0].x, 320, 1e-3);
    EXPECT_NEAR(layer->where[0].y, 1137.78, 0.01);
    EXPECT_NEAR(layer->where[1].x, 0, 1e-3);
    EXPECT_NEAR(layer->where[1].y, 0, 1e-3);
    EXPECT_NEAR(layer->where[2].y, 568.89, 0.01);
}

TEST_F(AndroidSurfaceTest, BackAndMenuKeysGoToTheGameOtherKeysDoNot) {
    launch(640, 1136, 640, 1136);
    EXPECT_TRUE(surface::keyDown(surface::kKeyCodeBack));
    EXPECT_TRUE(surface::keyDown(surface::kKeyCodeMenu));
    EXPECT_FALSE(surface::keyDown(24));  // volume up stays with the system
    EXPECT_EQ(layer->events, (std::vector<std::string>{"back", "menu"}));
}

TEST_F(AndroidSurfaceTest, EachTripToTheBackgroundIsHeardOnceAndCancelsFingers) {
    launch(640, 1136, 640, 1136);
    surface::touchBegan(1, 100, 100);
    surface::pause();
    surface::pause();
    EXPECT_TRUE(surface::isPaused());
    EXPECT_EQ(app.trips, std::vector<std::string>{"background"});
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 1", "cancelled 1"}));

    frame(1.0 / 60);
    frame(5.0);  // frames while stopped step nothing
    surface::resume();
    surface::resume();
    EXPECT_EQ(app.trips, (std::vector<std::string>{"background", "foreground"}));
    // Time away is not game time: the first frame back steps 0.
    frame(3.0);
    frame(1.0 / 60);
    ASSERT_EQ(layer->steps.size(), 2u);
    EXPECT_FLOAT_EQ(layer->steps[0], 0.0f);
    EXPECT_NEAR(layer->steps[1], 1.0f / 60, 1e-5);
}

TEST_F(AndroidSurfaceTest, ASurfaceSizeChangeMovesTheViewportNotTheDesign) {
    launch(720, 1280, 640, 1137.78f);
    surface::surfaceChanged(1280, 720);
    surface::surfaceChanged(0, 500);  // ignored
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getFrameSize().width, 1280);
    EXPECT_EQ(d->getFrameSize().height, 720);
    EXPECT_NEAR(d->getDesignResolutionSize().height, 1137.78, 0.01);
    // Show-all on the wide surface: bars left and right.
    EXPECT_GT(d->getViewportPixels().origin.x, 0);
}

// Rendering on request: the Java side waits what the last frame said is due, and that
// wait is game time even past the quarter-second stall limit, so the timer is reached.
TEST_F(AndroidSurfaceTest, AWaitForATimerIsGameTimeAndReachesIt) {
    launch(640, 1136, 640, 1136);
    surface::setBufferPreserved(true);
    layer->unscheduleUpdate();
    struct Timer : engine::Node {
        int fired = 0;
        void tick(float) { ++fired; }
    };
    Timer* timer = engine::createAutoreleased<Timer>();
    layer->addChild(timer);
    timer->schedule(&Timer::tick, 1.0f);
    frame(0);
    frame(1.0 / 60);
    // No renderer here, so the mark stays set; the timer is what is due once it is clear.
    engine::clearRedrawMark();
    surface::renderFrame();
    const float due = surface::secondsUntilNextFrame();
    EXPECT_NEAR(due, 1.0 - 1.0 / 60, 1e-4);
    engine::clearRedrawMark();
    frame(due);
    EXPECT_EQ(timer->fired, 1) << "one wake-up after the due time fires the timer";
    engine::clearRedrawMark();
    surface::renderFrame();
    EXPECT_NEAR(surface::secondsUntilNextFrame(), 1.0, 1e-4);

    // A long idle wait is still cut to the stall limit past the planned wait.
    frame(30.0);
    EXPECT_EQ(timer->fired, 2);
    surface::pause();
    EXPECT_EQ(surface::secondsUntilNextFrame(), surface::kNothingDue) << "away: nothing is due";
    surface::resume();
    Director::getInstance()->end();
    EXPECT_EQ(surface::secondsUntilNextFrame(), surface::kNothingDue) << "ended: nothing is due";
    Director::getInstance()->mainLoop(0);
}

// Until the Java side says the surface keeps its picture, every frame must draw.
TEST_F(AndroidSurfaceTest, AnUnpreservedSurfaceMarksEveryFrame) {
    launch(640, 1136, 640, 1136);
    EXPECT_FALSE(surface::isBufferPreserved());
    int requests = 0;
    engine::setRedrawListener([&requests] { ++requests; });
    engine::clearRedrawMark();
    surface::renderFrame();
    EXPECT_TRUE(engine::isRedrawMarked());
    EXPECT_EQ(requests, 0) << "the frame already running must not request the next one";
    surface::setBufferPreserved(true);
    engine::clearRedrawMark();
    surface::renderFrame();
    EXPECT_FALSE(engine::isRedrawMarked()) << "a preserved surface draws only what changed";
    engine::setRedrawListener({});
}

TEST_F(AndroidSurfaceTest, RenderReportsTheEndSoTheActivityCanFinish) {
    launch(640, 1136, 640, 1136);
    EXPECT_TRUE(surface::renderFrame());
    Director::getInstance()->end();
    EXPECT_FALSE(surface::renderFrame());
    Director::getInstance()->mainLoop(0);
}

}  // namespace

// Partial frames: the director draws over what the surface keeps. Without an EGL surface
// that tells its buffer's age (as here), that is the preserved swap or nothing.
TEST_F(AndroidSurfaceTest, TheSurfaceKeeperFollowsThePreservedSwapWithoutBufferAge) {
    launch(640, 1136, 640, 1136);
    surface::renderFrame();
    ASSERT_EQ(Director::getInstance()->getFrameKeeper(), surface::surfaceFrameKeeper());
    EXPECT_FALSE(surface::surfaceKnowsBufferAge());
    EXPECT_EQ(surface::surfaceFrameKeeper()->bufferAge(), 0) << "unpreserved: frames are drawn whole";
    surface::setBufferPreserved(true);
    EXPECT_EQ(surface::surfaceFrameKeeper()->bufferAge(), 1) << "preserved: the last frame is there";
    surface::resetSurfaceState();
    EXPECT_EQ(Director::getInstance()->getFrameKeeper(), nullptr);
}
