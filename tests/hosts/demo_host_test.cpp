// The engine demo on the headless host and the huedrop-headless program: what the run
// command shows until the game exists.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "AppFactory.h"
#include "DemoScene.h"
#include "HeadlessHost.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/RecordingAudio.h"

using hosts::HeadlessHost;

namespace {
// Builds the slash-separated tag path that the host's lookups take. Deeper nodes are reached by
// appending another "/" and tag, as the tests do for the items inside the menu.
std::string layerPath(int tag) { return std::to_string(demo::kLayer) + "/" + std::to_string(tag); }

// Runs the program through the shell, so args is split on spaces and its output is discarded; only
// the exit code counts. A run that did not exit normally, for instance one killed by a signal,
// gives -1, which no test here expects.
int runCli(const std::string& args) {
    const std::string cmd = std::string(HEADLESS_CLI) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(DemoScene, TapMeCountsChangesTheBackgroundAndClicks) {
    HeadlessHost host;
    ASSERT_TRUE(host.start(createApplication())) << host.error();
    host.wait(2.0);
    ASSERT_EQ(host.labelText(layerPath(demo::kCounter)), "TAPS: 0");
    // Sampled before the tap, so the checks on entries 0 and 1 of the colour table prove that the
    // tap caused the change.
    const engine::Color4B before = host.pixelAtDesign(20, 20);
    EXPECT_EQ(before.r, demo::kBackgroundColors[0].r);
    EXPECT_EQ(before.g, demo::kBackgroundColors[0].g);
    EXPECT_EQ(before.b, demo::kBackgroundColors[0].b);

    ASSERT_TRUE(host.tapNode(layerPath(demo::kMenu) + "/" + std::to_string(demo::kTapItem)));
    host.wait(0.5);
    EXPECT_EQ(host.labelText(layerPath(demo::kCounter)), "TAPS: 1");
    const engine::Color4B after = host.pixelAtDesign(20, 20);
    EXPECT_EQ(after.r, demo::kBackgroundColors[1].r);
    EXPECT_EQ(after.g, demo::kBackgroundColors[1].g);
    EXPECT_EQ(after.b, demo::kBackgroundColors[1].b);
    // Fatal on purpose, because the next line dereferences the pointer. The exact count of 1 also
    // catches a click played twice for one tap.
    ASSERT_NE(host.audio(), nullptr);
    EXPECT_EQ(host.audio()->count("playEffect", "sound/click.mp3"), 1);
}

TEST(DemoScene, NextFadesToTheSecondSceneAndBackReturns) {
    HeadlessHost host;
    ASSERT_TRUE(host.start(createApplication())) << host.error();
    host.wait(1.0);
    ASSERT_TRUE(host.tapNode(layerPath(demo::kMenu) + "/" + std::to_string(demo::kNextItem)));
    // The two waits add up to 1.0 s after the tap: at 0.4 s the title lookup must still give empty
    // text, and at 1.0 s the new layer must answer to the same path.
    host.wait(0.4);  // mid-transition
    EXPECT_EQ(host.labelText(layerPath(demo::kTitle)), "") << "the transition is running, not a demo layer";
    host.wait(0.6);
    EXPECT_EQ(host.labelText(layerPath(demo::kTitle)), "SECOND SCENE");
    EXPECT_TRUE(host.isVisible(layerPath(demo::kSpinner)));

    host.back();  // the second scene's back key returns with a cross-fade
    host.wait(1.0);
    EXPECT_EQ(host.labelText(layerPath(demo::kTitle)), "HUE DROP");
    EXPECT_EQ(host.labelText(layerPath(demo::kCounter)), "TAPS: 0") << "a fresh first scene";

    host.back();  // on the first scene the back key ends the demo
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST(DemoScene, FitsOtherScreenShapes) {
    hosts::HeadlessOptions options;
    options.width = 768;
    options.height = 1024;
    HeadlessHost host(options);
    ASSERT_TRUE(host.start(createApplication())) << host.error();
    host.wait(2.0);
    // The design height stays at 1136 and the width follows the screen's shape: 768 * 1136 / 1024
    // = 852, whose half is the menu's x of 426.
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    EXPECT_FLOAT_EQ(design.width, 852.0f);
    EXPECT_FLOAT_EQ(design.height, 1136.0f);
    // The menu is centred in the wider design area.
    EXPECT_FLOAT_EQ(host.worldPosition(layerPath(demo::kMenu)).x, 426.0f);
    ASSERT_TRUE(host.tapNode(layerPath(demo::kMenu) + "/" + std::to_string(demo::kTapItem)));
    // No wait comes between the tap and this check, so the counter must already be updated when
    // tapNode returns.
    EXPECT_EQ(host.labelText(layerPath(demo::kCounter)), "TAPS: 1");
}

TEST(HeadlessCli, RunsItsOptionsInOrderAndWritesTheScreenshot) {
    // The process id keeps test runs that share a temp directory from overwriting each other's
    // picture.
    const std::string shot = ::testing::TempDir() + "cli_shot_" + std::to_string(::getpid()) + ".png";
    // A picture left from an earlier run could otherwise satisfy loadPNG even if this run wrote
    // none.
    std::remove(shot.c_str());
    // Order matters here: the scene gets 1.5 s before the tap, and two frames run after it so that
    // the screenshot shows its effect.
    ASSERT_EQ(runCli("--size 320x568 --seed 3 --lang en_US --wait 1.5 --tap 190,170 --frames 2 --screenshot " + shot), 0);
    engine::Image img;
    ASSERT_TRUE(engine::loadPNG(shot, img));
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 568);
    // The first tap turns the background into the second colour (top-left corner).
    EXPECT_EQ(img.rgba[0], demo::kBackgroundColors[1].r);
    EXPECT_EQ(img.rgba[1], demo::kBackgroundColors[1].g);
    EXPECT_EQ(img.rgba[2], demo::kBackgroundColors[1].b);
    std::remove(shot.c_str());
}

TEST(HeadlessCli, RejectsBadOptions) {
    // Exit code 2 covers malformed options and a screenshot that cannot be written alike; only the
    // help request ends with 0.
    struct Case {
        const char* args;
        int code;
    } cases[] = {
        {"--help", 0},
        {"", 2},                         // nothing to do
        {"--size 0x10 --wait 1", 2},
        {"--size big --wait 1", 2},
        {"--tap 10 --wait 1", 2},
        {"--wait -1", 2},
        {"--frames 1.5", 2},
        {"--bogus", 2},
        {"--wait", 2},                   // missing value
        {"--frames 1 --screenshot /nonexistent-dir/x.png", 2},
    };
    // EXPECT_EQ lets the remaining cases run after a mismatch, and the streamed args tell which
    // one failed.
    for (const auto& c : cases) EXPECT_EQ(runCli(c.args), c.code) << c.args;
}
