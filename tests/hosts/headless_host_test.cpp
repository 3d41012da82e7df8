// The headless host driving a test's own scenes: pixels of the frame, scripted taps,
// the back key, background / foreground, the fixed clock and node-tree inspection.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <unistd.h>

#include "HeadlessHost.h"
#include "ScriptedApp.h"
#include "engine/Action.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/Menu.h"

using engine::Color3B;
using engine::Color4B;
using engine::Node;
using engine::Scene;
using hosts::HeadlessHost;
using hosts::HeadlessOptions;

namespace {

// Three clearly different colours, so a pixel check can tell background, idle swatch and tapped
// swatch apart, and each from the black bars.
constexpr Color3B kBackground(10, 200, 30);
constexpr Color3B kSwatchIdle(200, 30, 30);
constexpr Color3B kSwatchTapped(30, 30, 200);

// A full-window colour layer, a 200 x 100 menu item at (320, 300) showing a swatch
// that turns blue when the item is activated, and a touch probe below the menu.
class PanelLayer : public engine::Layer {
public:
    static PanelLayer* create() { return engine::createAutoreleased<PanelLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // The tags set in this method (1 here, 10 for the menu, 2 for the item, 3 for the swatch)
        // are the steps of the tag paths the tests use; changing one breaks those lookups.
        addChild(engine::LayerColor::create(Color4B(kBackground.r, kBackground.g, kBackground.b, 255), 640, 1136), -1, 1);
        item = engine::MenuItem::create(this, &PanelLayer::menuCallbackTap);
        item->setContentSize(engine::Size(200, 100));
        item->setPosition(320, 300);
        swatch = engine::LayerColor::create(Color4B(kSwatchIdle.r, kSwatchIdle.g, kSwatchIdle.b, 255), 200, 100);
        item->addChild(swatch, 0, 3);
        menu = engine::Menu::create(item);
        // With the menu at the origin the item's position is also its place in the layer, so tests
        // can tap (320, 300) directly.
        menu->setPosition(0, 0);
        item->setTag(2);
        addChild(menu, 1, 10);
        setKeypadEnabled(true);
        setTouchEnabled(true);  // priority 0: asked after the menu (−128)
        return true;
    }
    // Counts the activation, keeps the sender for comparison with the item, and recolours the
    // swatch so that the tap also shows in the pixels.
    void menuCallbackTap(engine::Ref* sender) {
        ++taps;
        lastSender = sender;
        swatch->setColor(kSwatchTapped);
    }
    void keyBackClicked() override { ++backs; }
    // Returning true claims the touch, which is what lets its later moves, end or cancel be
    // counted here.
    bool ccTouchBegan(engine::Touch*, engine::Event*) override { ++began; return true; }
    void ccTouchMoved(engine::Touch*, engine::Event*) override { ++moved; }
    void ccTouchEnded(engine::Touch*, engine::Event*) override { ++ended; }
    void ccTouchCancelled(engine::Touch*, engine::Event*) override { ++cancelled; }

    // Set in init and left for the tests to read or change directly; this class never deletes
    // them.
    engine::MenuItem* item = nullptr;
    engine::LayerColor* swatch = nullptr;
    engine::Menu* menu = nullptr;
    engine::Ref* lastSender = nullptr;
    int taps = 0, backs = 0, began = 0, moved = 0, ended = 0, cancelled = 0;
};

// A layer that never enabled the back key: it must not hear it.
class DeafLayer : public engine::Layer {
public:
    static DeafLayer* create() { return engine::createAutoreleased<DeafLayer>(); }
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// Holds the pointers a test needs to look inside the running scene. panel and deaf stay null until
// build runs, so they are read only after the host has started.
struct Fixture {
    PanelLayer* panel = nullptr;
    DeafLayer* deaf = nullptr;
    ScriptedApp* app = nullptr;

    Scene* build() {
        Scene* scene = Scene::create();
        panel = PanelLayer::create();
        deaf = DeafLayer::create();
        // Tags 100 and 200 begin the tag paths from the scene, as in 100/10/2 for the panel's menu
        // item.
        scene->addChild(panel, 0, 100);
        scene->addChild(deaf, 1, 200);
        return scene;
    }
    ScriptedApp* makeApp() {
        // The lambda captures this fixture, so the fixture must outlive the app's use of it; the
        // tests declare it before the host, which is therefore destroyed first.
        app = new ScriptedApp([this] { return build(); });
        return app;
    }
};

// Alpha has to be 255 as well, so a matching but translucent pixel does not count as equal.
bool sameColor(Color4B got, Color3B want) { return got.r == want.r && got.g == want.g && got.b == want.b && got.a == 255; }

::testing::AssertionResult pixelIs(HeadlessHost& host, float x, float y, Color3B want) {
    // Takes design coordinates, so the same point can be checked at different window sizes.
    Color4B got = host.pixelAtDesign(x, y);
    if (sameColor(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel at design (" << x << "," << y << ") is " << int(got.r) << ","
                                         << int(got.g) << "," << int(got.b) << "," << int(got.a) << ", want "
                                         << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

}  // namespace

TEST(HeadlessHost, ScreenshotShowsTheLayerTheLetterboxAndTheTappedItemsNewColour) {
    Fixture f;
    HeadlessOptions options;
    // The height limits the scale: 480 / 1136 is about 0.4225, less than 320 / 640 = 0.5. The
    // design is then about 270 pixels wide, leaving some 25 on each side.
    options.width = 320;  // narrower than the design aspect: bars left and right
    options.height = 480;
    HeadlessHost host(options);
    ASSERT_TRUE(host.start(f.makeApp())) << host.error();
    host.frames(1);

    EXPECT_TRUE(pixelIs(host, 100, 1000, kBackground));
    EXPECT_TRUE(pixelIs(host, 320, 300, kSwatchIdle));
    engine::Image before = host.capture();
    ASSERT_EQ(before.width, 320);
    ASSERT_EQ(before.height, 480);
    // The show-all viewport is 270 px wide, centred: the outer columns are the clear colour.
    for (int x : {0, 20, 299, 319}) {
        // Row 240 is the middle of the picture. Columns 0 and 20 fall in the left bar, 299 and 319
        // in the right one, which begins near column 295.
        const uint8_t* p = &before.rgba[(static_cast<size_t>(240) * 320 + x) * 4];
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << "column " << x << " should be letterbox";
    }

    host.tap(320, 300);
    host.frames(1);
    EXPECT_EQ(f.panel->taps, 1);
    EXPECT_TRUE(pixelIs(host, 320, 300, kSwatchTapped));
    EXPECT_TRUE(pixelIs(host, 100, 1000, kBackground));

    const std::string path = ::testing::TempDir() + "headless_host_shot_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(host.screenshot(path)) << host.error();
    engine::Image fromFile;
    ASSERT_TRUE(engine::loadPNG(path, fromFile));
    // Nothing has run since the screenshot, so a fresh capture must match the decoded file byte
    // for byte.
    EXPECT_EQ(fromFile.rgba, host.capture().rgba);
    std::remove(path.c_str());
    EXPECT_FALSE(host.screenshot("/nonexistent-dir/shot.png"));
}

TEST(HeadlessHost, ScriptedTapsReachTheMenuHandlerOnlyOnTheItem) {
    Fixture f;
    HeadlessHost host;
    ASSERT_TRUE(host.start(f.makeApp())) << host.error();
    host.frames(1);

    host.tap(320, 300);
    EXPECT_EQ(f.panel->taps, 1);
    EXPECT_EQ(f.panel->lastSender, f.panel->item);
    EXPECT_EQ(f.panel->began, 0) << "the menu swallows the touch it claims";

    host.tap(100, 900);  // off the item: the menu passes, the layer below claims it
    EXPECT_EQ(f.panel->taps, 1);
    EXPECT_EQ(f.panel->began, 1);
    EXPECT_EQ(f.panel->ended, 1);

    // A drag that leaves the item does not activate it.
    host.touchDown(320, 300);
    // The finger ends 400 units above where it went down, far beyond the item's height of 100.
    host.touchMove(320, 700);
    host.touchUp(320, 700);
    EXPECT_EQ(f.panel->taps, 1);

    f.panel->menu->setEnabled(false);
    host.tap(320, 300);
    EXPECT_EQ(f.panel->taps, 1);

    f.panel->menu->setEnabled(true);
    // The path goes from panel 100 to menu 10 to item 2. A path that ends at an absent tag returns
    // false instead of tapping something else.
    EXPECT_TRUE(host.tapNode("100/10/2"));
    EXPECT_EQ(f.panel->taps, 2);
    EXPECT_FALSE(host.tapNode("100/10/99"));
}

TEST(HeadlessHost, BackKeyReachesOnlyTheLayersThatEnabledIt) {
    Fixture f;
    HeadlessHost host;
    ASSERT_TRUE(host.start(f.makeApp())) << host.error();
    host.frames(1);
    host.back();
    host.back();
    EXPECT_EQ(f.panel->backs, 2);
    EXPECT_EQ(f.deaf->backs, 0);

    // Swapping the two settings shows that the key follows the current setting, not the one a
    // layer had when it was created.
    f.panel->setKeypadEnabled(false);
    f.deaf->setKeypadEnabled(true);
    host.back();
    EXPECT_EQ(f.panel->backs, 2);
    EXPECT_EQ(f.deaf->backs, 1);
}

TEST(HeadlessHost, BackgroundAndForegroundReachTheApplicationAndCancelTouches) {
    Fixture f;
    HeadlessHost host;
    ASSERT_TRUE(host.start(f.makeApp())) << host.error();
    host.frames(1);
    ASSERT_EQ(f.app->calls, (std::vector<std::string>{"launch"}));

    host.touchDown(100, 900);  // claimed by the layer, still down
    ASSERT_EQ(f.panel->began, 1);
    host.background();
    EXPECT_EQ(f.app->calls, (std::vector<std::string>{"launch", "background"}));
    EXPECT_EQ(f.panel->cancelled, 1) << "a touch cannot stay down while the app is away";
    // The cancel already finished this touch, so lifting the finger afterwards must not be
    // delivered as a normal end.
    host.touchUp(100, 900);
    EXPECT_EQ(f.panel->ended, 0);

    // While away the game stands still, but the wall clock moves on.
    f.panel->runAction(engine::MoveBy::create(1.0f, engine::Vec2(100, 0)));
    // Measured as a difference, so the check does not depend on how far the clock had moved before
    // the app went away.
    const double clockBefore = engine::Clock::current().seconds();
    host.wait(0.5);
    EXPECT_EQ(f.panel->getPositionX(), 0.0f);
    EXPECT_NEAR(engine::Clock::current().seconds() - clockBefore, 0.5, 1e-6);

    host.foreground();
    EXPECT_EQ(f.app->calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    host.wait(0.5);
    // Half of the one-second, 100-unit move gives 50. Had the half second in the background
    // counted too, the layer would be at 100.
    EXPECT_NEAR(f.panel->getPositionX(), 50.0f, 0.01f);
}

TEST(HeadlessHost, FramesAreFixedStepsOnTheVirtualClockAndTheSeedIsFixed) {
    // Takes the first number for seed 7 as a reference. The host must seed again during start,
    // because this call has already advanced the sequence.
    std::srand(7);
    const int expectedFirst = std::rand();

    Fixture f;
    HeadlessOptions options;
    options.seed = 7;
    options.clockStart = 1000.0;
    HeadlessHost host(options);
    ASSERT_TRUE(host.start(f.makeApp())) << host.error();
    // This has to be the first rand call after start; another draw before it would shift the
    // sequence and fail the comparison.
    EXPECT_EQ(std::rand(), expectedFirst);
    ASSERT_NE(host.clock(), nullptr);
    EXPECT_EQ(engine::Clock::current().now(), 1000);

    host.wait(2.5);
    // 2.5 s at 60 frames a second is 150 frames, and the clock moves by the same 2.5 s, from 1000
    // to 1002.5.
    EXPECT_EQ(host.frameCount(), 150u);
    EXPECT_NEAR(engine::Clock::current().seconds(), 1002.5, 1e-6);
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getDeltaTime(), 1.0f / 60.0f);

    // An action of exactly 1 s ends on frame 60, not one frame early or late.
    f.panel->runAction(engine::MoveTo::create(1.0f, engine::Vec2(60, 0)));
    // After 59 frames about 0.983 s have passed and the layer is near x = 59, so it must still be
    // short of the target.
    host.frames(59);
    EXPECT_LT(f.panel->getPositionX(), 60.0f);
    host.frames(1);
    EXPECT_FLOAT_EQ(f.panel->getPositionX(), 60.0f);
}

TEST(HeadlessHost, SystemClockWhenAskedAndTheClockIsRestoredAfterwards) {
    {
        // Each host lives in its own block, so its destructor has run before the next host starts
        // or the final clock check is made.
        Fixture f;
        HeadlessOptions options;
        options.virtualClock = false;
        HeadlessHost host(options);
        ASSERT_TRUE(host.start(f.makeApp())) << host.error();
        // Without the virtual clock this pointer is null, so code using it has to check first.
        EXPECT_EQ(host.clock(), nullptr);
        EXPECT_GT(engine::Clock::current().now(), 1600000000);
    }
    {
        Fixture f;
        HeadlessHost host;
        ASSERT_TRUE(host.start(f.makeApp())) << host.error();
        EXPECT_EQ(engine::Clock::current().now(), static_cast<std::time_t>(host.options().clockStart));
    }
    EXPECT_GT(engine::Clock::current().now(), 1600000000) << "the system clock is back after the host";
}

TEST(HeadlessHost, TagPathsFindNodesAndReportTextVisibilityAndPositions) {
    Fixture f;
    HeadlessHost host;
    ASSERT_TRUE(host.start(f.makeApp())) << host.error();
    // The checks below read the label's string, position and visibility, never its glyphs, so they
    // do not need a real font.
    engine::LabelBMFont* label = engine::LabelBMFont::create("SCORE 42", "no-such-font.fnt");
    Node* box = Node::create();
    box->setPosition(100, 50);
    label->setPosition(10, 20);
    box->addChild(label, 0, 7);
    f.panel->addChild(box, 2, 30);
    host.frames(1);

    // Each path step is a child's tag and a star stands for one level with any tag. A missing tag
    // or a step that is not a number gives null.
    EXPECT_EQ(host.find("100"), f.panel);
    EXPECT_EQ(host.find("100/30/7"), label);
    EXPECT_EQ(host.find("*/30/7"), label);
    EXPECT_EQ(host.find("*/*/7"), label);
    EXPECT_EQ(host.find(""), host.runningScene());
    EXPECT_EQ(host.find("100/31"), nullptr);
    EXPECT_EQ(host.find("x/y"), nullptr);
    EXPECT_EQ(host.findTag(7), label);
    // Given a starting node, the path is read from that node instead of from the running scene.
    EXPECT_EQ(host.find(box, "7"), label);

    EXPECT_EQ(host.labelText("100/30/7"), "SCORE 42");
    EXPECT_EQ(host.labelText("100/30"), "SCORE 42") << "a container reports the label inside it";
    EXPECT_EQ(host.labelText("100/10"), "");
    EXPECT_EQ(host.labelText("100/99"), "");

    EXPECT_EQ(host.position("100/30/7"), engine::Vec2(10, 20));
    // Positions add up through the parents: the box at (100, 50) and the label at (10, 20) give
    // (110, 70), as the panel itself sits at the origin.
    EXPECT_EQ(host.worldPosition("100/30/7"), engine::Vec2(110, 70));
    // A missing node reports the zero vector, the same as a node at the origin, so ask exists when
    // the difference matters.
    EXPECT_EQ(host.position("missing"), engine::Vec2());

    EXPECT_TRUE(host.isVisible("100/30/7"));
    box->setVisible(false);
    EXPECT_FALSE(host.isVisible("100/30/7")) << "a hidden parent hides the child";
    EXPECT_FALSE(host.isVisible("100/99"));
    // The box is hidden by now, yet it still exists: existence is about being in the tree, not
    // about being shown.
    EXPECT_TRUE(host.exists("100/30"));

    const std::string tree = host.dumpTree();
    EXPECT_NE(tree.find("engine::LabelBMFont tag=7"), std::string::npos) << tree;
    EXPECT_NE(tree.find("text=\"SCORE 42\""), std::string::npos) << tree;
}

TEST(HeadlessHost, ResizeKeepsTheDesignAndMovesTheLetterbox) {
    Fixture f;
    HeadlessHost host;
    ASSERT_TRUE(host.start(f.makeApp())) << host.error();
    host.frames(1);
    ASSERT_TRUE(host.resize(1136, 640));  // landscape: bars left and right, scale 640/1136
    host.frames(1);
    engine::Image img = host.capture();
    ASSERT_EQ(img.width, 1136);
    ASSERT_EQ(img.height, 640);
    EXPECT_TRUE(pixelIs(host, 320, 300, kSwatchIdle));
    EXPECT_TRUE(pixelIs(host, 600, 1100, kBackground));
    // At scale 640 / 1136 the design is about 361 pixels wide, leaving bars of some 388 on each
    // side, so column 10 lies well inside the left one.
    const uint8_t* bar = &img.rgba[(static_cast<size_t>(320) * 1136 + 10) * 4];
    EXPECT_EQ(bar[0] + bar[1] + bar[2], 0);
    EXPECT_FALSE(host.resize(0, 10));
}

TEST(HeadlessHost, HostsRunOneAfterAnotherAndCleanUpTheirWritableDirectory) {
    // Declared outside the loop so the path is still known once the host that used it is gone.
    std::string dir;
    for (int round = 0; round < 2; ++round) {
        Fixture f;
        HeadlessOptions options;
        // The second round uses another size, so a capture size or viewport left over from the
        // first host would show up.
        options.width = round == 0 ? 200 : 400;
        options.height = round == 0 ? 300 : 700;
        HeadlessHost host(options);
        ASSERT_TRUE(host.start(f.makeApp())) << host.error();
        dir = host.writableDir();
        ASSERT_FALSE(dir.empty());
        EXPECT_EQ(engine::FileUtils::getInstance()->getWritablePath(), dir);
        host.frames(2);
        EXPECT_EQ(host.capture().width, options.width);
        EXPECT_TRUE(pixelIs(host, 320, 300, kSwatchIdle));
    }
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dir));
    // Asks the file system directly as well, so the result does not rest on the engine's own file
    // lookup alone.
    struct stat st {};
    EXPECT_NE(::stat(dir.c_str(), &st), 0) << "the temporary writable directory is removed";
}

TEST(HeadlessHost, AFailedLaunchIsReported) {
    // Only the launch result differs from the scripted app: it reports failure, which start has to
    // pass on as false with an error text.
    struct FailingApp : ScriptedApp {
        FailingApp() : ScriptedApp([] { return Scene::create(); }) {}
        bool applicationDidFinishLaunching() override { return false; }
    };
    HeadlessHost host;
    EXPECT_FALSE(host.start(new FailingApp()));
    EXPECT_FALSE(host.error().empty());
    EXPECT_FALSE(host.started());
    host.tap(1, 1);  // harmless when not started
    host.frames(3);
    // The three frames asked for above must not be counted, because the host never started.
    EXPECT_EQ(host.frameCount(), 0u);
    // A null application is refused through the return value too, here on a host whose earlier
    // start has already failed.
    EXPECT_FALSE(host.start(nullptr));
}
