// The desktop's sandbox on the headless host: the flows that need the phone's Java side
// (the replay video, the store, the free coin, the leaderboard) walked through the real
// screens, with the player's choices made on the sandbox's own dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlayFixture.h"
#include "bridge/BridgeState.h"
#include "bridge/ObjCalls.h"
#include "bridge/RewardVideo.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Transitions.h"
#include "widgets/CCAlert.h"
#include "play/GameLayer.h"
#include "play/LayerBetweenMainAndGame.h"
#include "progress/ShopLayer.h"
#include "progress/ShopModel.h"
#include "sandbox/Sandbox.h"
#include "play/ContinueScore.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "support/NodeChildren.h"
#include "support/ScreenSizes.h"
#include "util/LocalizedString.h"

namespace {

using hosts::SandboxOverlay;

// A pair of 3s on top of three leftovers that cannot be cleared: removing the pair
// (20 points) ends the level with a bonus of 1500.
const std::vector<std::string> kEndingBoard = {"..........", "..........", "..........", "..........",
                                               "..........", "..........", "..........", "..........",
                                               "33........", "121......."};

// Looks through the children depth-first and gives the first node with the tag, or null. A child
// is tested before its own subtree, and the subtree before the next sibling; the starting node
// itself is not tested. A null start gives null.
engine::Node* findTagUnder(engine::Node* node, int tag) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (child->getTag() == tag) return child;
        if (engine::Node* found = findTagUnder(child, tag)) return found;
    }
    return nullptr;
}

}  // namespace

// Plays the game with the sandbox answering for the phone. A test calls start, brings the game to
// the point where a dialog opens, answers it with press, and then checks the game's side. The
// looping tests call TearDown themselves at the end of a round, so TearDown has to work twice in a
// row: the second call finds the sandbox pointer already null.
class SandboxSceneTest : public PlayFixture {
protected:
    void SetUp() override { resetPlatformState(); }
    void TearDown() override {
        sandbox.reset();  // off the host's overlay before the host goes
        PlayFixture::TearDown();
        // Needed here as well as in SetUp, because the looping tests begin their next round
        // without another SetUp.
        resetPlatformState();
    }
    // The game on a board, then the sandbox behind the bridge (as the desktop installs
    // it once the game runs), and past the ad clocks' first gap.
    void start(int level, int savedScore, int coins = 0) {
        startWithBoard(kEndingBoard, level, savedScore);
        // A failed ASSERT leaves just the function it stands in. This check stops the setup here
        // if startWithBoard has failed, before the game's data is touched.
        ASSERT_FALSE(HasFatalFailure());
        GameData* data = GameData::share();
        // Set after the game is up and before the shop opens, so the tests know the balance they
        // start from.
        data->coins = coins;
        data->Save();
        sandbox = std::make_unique<hosts::Sandbox>();
        finishDropIn();
        host->clock()->advance(60);
        host->wait(0.4);
    }
    // Cell (1, 0) is row 1 from the bottom, column 0: one of the two 3s. The first tap picks the
    // pair and the second removes it. The 1, 2, 1 left below have no equal neighbours, so the
    // level ends.
    void endTheLevel() {
        tapCell(1, 0);
        tapCell(1, 0);
        ASSERT_TRUE(waitForResult());
    }
    // Searches the sandbox's overlay, not the game's scene. Null means that the dialog or button
    // is not up, which the tests use to check that a dialog has closed. The sandbox must exist.
    engine::Node* shown(int tag) const { return findTagUnder(sandbox->overlay(), tag); }
    // A sandbox button, tapped where the player would.
    void press(int tag) {
        engine::Node* button = shown(tag);
        // Stops here when the button is missing, since worldPosition needs a node. The tag in the
        // message tells which button it was.
        ASSERT_NE(button, nullptr) << "no sandbox button " << tag;
        host->tap(host->worldPosition(button));
        host->frames(1);
    }
    // Finds a button of the result panel by the method it calls, so the search depends on neither
    // caption nor position. The cast brings the GameLayer method to the type the menu items store,
    // which makes the two comparable. Null when no button has that handler.
    engine::Node* resultButton(void (GameLayer::*handler)(engine::Ref*)) const {
        for (engine::Node* child : topMenu()->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItem*>(child);
            if (item && item->getHandler() == static_cast<engine::SEL_MenuHandler>(handler)) return item;
        }
        return nullptr;
    }
    // Null while the shop is closed, so this serves both to reach the shop and to test for it.
    ShopLayer* shop() const { return dynamic_cast<ShopLayer*>(layer()->getChildByTag(GameLayer::kTagShop)); }
    // The menu's tags start at 1 while rows count from 0: row 0 has tag 1. The shop must be open,
    // as the result of shop() is used unchecked.
    engine::Node* shopRow(int row) const {
        return shop()->getChildByTag(ShopLayer::kTagMenu)->getChildByTag(row + 1);
    }
    void openShop() {
        // The tap goes to the label's parent, the button around the coin count.
        host->tap(host->worldPosition(layer()->coinCountLabel()->getParent()));
        host->wait(0.4);
        host->frames(1);
        ASSERT_NE(shop(), nullptr);
    }

    // Null until start creates it and again after TearDown, so each round of a looping test gets a
    // sandbox with no leftover video, purchase or scores.
    std::unique_ptr<hosts::Sandbox> sandbox;
};

// Skipping the video and watching it to the end both lead back to the same level; closing it leads
// out of the game. Each case plays the level to its end on a new host.
TEST_F(SandboxSceneTest, TheReplayVideoPaysExactlyAsTheRealResultPathDoes) {
    struct Case {
        const char* name;
        int button;      // the sandbox video's button, 0: let it run out
        bool replayed;   // the same level again from its starting score, else the main scene
    };
    for (const Case c : {Case{"skipped", SandboxOverlay::kTagSkip, true}, Case{"watched to the end", 0, true},
                         Case{"closed", SandboxOverlay::kTagCancelVideo, false}}) {
        SCOPED_TRACE(c.name);
        // Level index 4 (target 9800) begun with 7000: 7000 + 20 + 1500 falls short.
        start(4, 7000);
        endTheLevel();
        GameLayer* game = layer();
        auto* manager = static_cast<SceneManager*>(game->getSceneManager());
        // 1280 short of the target of 9800, so the level is lost and the result panel offers the
        // replay button looked up next.
        ASSERT_EQ(game->score(), 8520);

        engine::Node* replay = resultButton(&GameLayer::menuCallbackReplay);
        ASSERT_NE(replay, nullptr);
        host->tap(host->worldPosition(replay));
        auto* alert = dynamic_cast<CCAlert*>(game->getChildByTag(GameLayer::kTagReplayAlert));
        ASSERT_NE(alert, nullptr) << "the sandbox has a video ready";
        host->wait(0.5);
        host->tap(host->worldPosition(alert->GetMenu()->getChildByTag(CCAlert::kButtonOk)));
        host->frames(1);
        // The services say that a video is running and the overlay shows it. Both are checked,
        // here and after the video, since one could change without the other.
        ASSERT_TRUE(sandbox->services().videoPlaying());
        ASSERT_NE(shown(SandboxOverlay::kTagVideo), nullptr);
        // The video takes every touch: the failure panel's buttons below stay unpressed.
        host->tap(host->worldPosition(replay));
        host->wait(1);
        // The tap on the covered replay button must not have led anywhere: the running scene is
        // still the game's.
        EXPECT_EQ(host->runningScene(), manager->gameScene());

        if (c.button) {
            press(c.button);
        } else {
            // One second has passed since the tap above, so waiting for the full length goes past
            // the end of the video.
            host->wait(sandbox->services().options().videoSeconds);
        }
        EXPECT_FALSE(sandbox->services().videoPlaying());
        // The services report the end at once, while the overlay gets two frames to take its nodes
        // down.
        host->frames(2);
        EXPECT_EQ(shown(SandboxOverlay::kTagVideo), nullptr);
        host->wait(1.3);
        if (c.replayed) {
            auto* intro = firstChildOfType<LayerBetweenMainAndGame>(host->runningScene());
            ASSERT_NE(intro, nullptr);
            EXPECT_EQ(intro->getLevel(), 4);
            // The score the level was begun with, not the 8520 reached: the 1520 points of the
            // failed attempt are dropped.
            EXPECT_EQ(CONTINUESCORE, 7000);
            host->wait(3.5);
            // Asked for again, because game points to the layer of the failed attempt, which the
            // new scene has replaced.
            ASSERT_NE(layer(), nullptr);
            EXPECT_EQ(layer()->level(), 4);
            EXPECT_EQ(layer()->score(), 7000);
        } else {
            // Without the replay there is no game layer in the running scene, and no score is
            // carried over.
            EXPECT_EQ(layer(), nullptr);
            EXPECT_EQ(CONTINUESCORE, 0);
        }
        // Ends this round's host and sandbox so that the next start begins afresh; the framework
        // calls TearDown once more after the loop.
        TearDown();
    }
}

TEST_F(SandboxSceneTest, ThePurchaseDialogApprovesDeclinesOrFailsWithItsText) {
    struct Case {
        const char* name;
        int button;
        const char* message;  // the shop's alert
        int coins;            // after, from 5
    };
    // The three answers differ in the alert's text and in the balance: 5 + 50 = 55 when approved,
    // and the 5 from the start when declined or failed.
    for (const Case c : {Case{"approved", SandboxOverlay::kTagApprove, "Thank you! Your coins are here.", 5 + 50},
                         Case{"declined", SandboxOverlay::kTagDecline,
                              "Purchase failed: cancelled by the player (sandbox)", 5},
                         Case{"failed", SandboxOverlay::kTagFail, "Purchase failed: card declined (sandbox test error)",
                              5}}) {
        SCOPED_TRACE(c.name);
        start(0, 0, 5);
        openShop();
        // The store lists the five packs at the sandbox's prices.
        EXPECT_EQ(ObjCalls::GetProductsCount(), 5);
        char price[256] = {0};
        // The price is written into the caller's buffer, and the return value says whether the
        // product was found.
        ASSERT_TRUE(ObjCalls::GetProductPrice("coins_50", price));
        EXPECT_EQ(std::string(price), "$1.99 SB");

        host->tap(host->worldPosition(shopRow(shop::kFirstPackRow + 1)));  // the 50 coins pack
        host->frames(1);
        // Ties the tapped row to the product id: a shop whose rows and products were shifted by
        // one would ask for another pack.
        ASSERT_EQ(sandbox->services().purchaseProduct(), "coins_50");
        ASSERT_NE(shown(SandboxOverlay::kTagPurchase), nullptr);
        // The shop shows its waiting node for as long as the purchase is open. It has to go with
        // any of the three answers, or the player would be left with a blocked shop.
        EXPECT_NE(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr);
        press(c.button);
        host->frames(2);
        EXPECT_EQ(shown(SandboxOverlay::kTagPurchase), nullptr);
        EXPECT_EQ(shop()->getChildByTag(ShopLayer::kTagWaiting), nullptr);
        auto* alert = dynamic_cast<CCAlert*>(shop()->getChildByTag(ShopLayer::kTagResult));
        ASSERT_NE(alert, nullptr);
        // For the two failures the shop puts the sandbox's reason behind its own "Purchase failed:
        // ".
        EXPECT_EQ(alert->getMessage(), c.message);
        // Credited once: the frames after it change nothing.
        host->wait(2);
        EXPECT_EQ(GameData::share()->coins, c.coins);
        TearDown();
    }
}

TEST_F(SandboxSceneTest, TheFreeCoinPaysOncePerWatchedVideo) {
    start(0, 0, 3);
    openShop();
    // Fetched once and used to the end of the test, as the shop stays open throughout.
    engine::Node* free = shopRow(shop::kFreeCoinRow);
    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE(video);
        host->tap(host->worldPosition(free));
        host->frames(1);
        ASSERT_TRUE(sandbox->services().videoPlaying());
        press(SandboxOverlay::kTagSkip);
        host->wait(1);
        // From 3 coins the balance goes to 4 and then 5, so a video that paid twice would be
        // caught. Skipping counts as watched here.
        EXPECT_EQ(GameData::share()->coins, 3 + video);
        // The next video is offered only after the shop's gap.
        EXPECT_FALSE(static_cast<engine::MenuItem*>(free)->isEnabled());
        // Moves the clock past the gap without playing 20 seconds of frames. The frame after it
        // lets the shop look at the time again.
        host->clock()->advance(20);
        host->frames(1);
        EXPECT_TRUE(static_cast<engine::MenuItem*>(free)->isEnabled());
    }
    // A closed video pays nothing.
    host->tap(host->worldPosition(free));
    host->frames(1);
    press(SandboxOverlay::kTagCancelVideo);
    host->wait(1);
    // Still 3 + 2 from the two videos before.
    EXPECT_EQ(GameData::share()->coins, 5);
}

TEST_F(SandboxSceneTest, AStillScreenStaysAsleepAndAPlayingVideoCountsDown) {
    start(0, 0, 3);
    host->wait(1);
    // Counts how many of the stepped frames were really drawn. A still screen is stepped without
    // being drawn, so the two numbers differ.
    auto drawnIn = [this](int frames) {
        const unsigned before = host->drawnFrameCount();
        host->frames(frames);
        return host->drawnFrameCount() - before;
    };
    // The sandbox's overlay lies over the game the whole time, so a redraw it asked for without
    // need would show here as a count above 0.
    EXPECT_EQ(drawnIn(60), 0u) << "the sandbox redraws a still board";
    // A wait above zero means that the director has nothing due right now and the host may sleep.
    EXPECT_GT(engine::Director::getInstance()->secondsUntilNextFrame(), 0.0) << "the sandbox keeps a still board awake";
    openShop();
    host->tap(host->worldPosition(shopRow(shop::kFreeCoinRow)));
    host->frames(1);
    ASSERT_TRUE(sandbox->services().videoPlaying());
    engine::Node* clock = shown(SandboxOverlay::kTagVideoClock);
    ASSERT_NE(clock, nullptr);
    // The text is copied before the frames run, since the label changes in place.
    const std::string before = hosts::HeadlessHost::labelText(clock);
    // 70 frames are a little more than a second at 60 a second, enough for the seconds shown to
    // change once.
    EXPECT_GT(drawnIn(70), 0u);
    EXPECT_NE(hosts::HeadlessHost::labelText(clock), before) << "the seconds left count down";
    press(SandboxOverlay::kTagCancelVideo);
    host->wait(1);
    EXPECT_EQ(shown(SandboxOverlay::kTagVideo), nullptr);
}

TEST_F(SandboxSceneTest, AReportedScoreIsListedOnTheLeaderboard) {
    start(4, 7000);
    endTheLevel();
    // Exactly one entry: the ended level reported its score a single time.
    ASSERT_EQ(sandbox->services().bestScores(), std::vector<int>{8520});
    ObjCalls::ShowLeaderboard();  // what the main menu's leaderboard button calls
    host->frames(1);
    ASSERT_NE(shown(SandboxOverlay::kTagLeaderboard), nullptr);
    // The row holds the rank and then the score.
    EXPECT_EQ(hosts::HeadlessHost::labelText(shown(SandboxOverlay::kTagScoreRow)), "1.   8520");
    press(SandboxOverlay::kTagClose);
    host->frames(1);
    EXPECT_EQ(shown(SandboxOverlay::kTagLeaderboard), nullptr);
}

// Pictures of the sandbox's dialogs for a look by eye, in the test's build folder. The
// checks catch a dialog that does not show or lost its sandbox label.
class SandboxScreenshotTest : public SandboxSceneTest, public ::testing::WithParamInterface<shots::Screen> {};

TEST_P(SandboxScreenshotTest, VideoPurchaseAndLeaderboard) {
    const shots::Screen& s = GetParam();
    // Set before startWithBoard, so that the game comes up in this screen's language.
    language = s.language;
    // The steps of start are repeated here because start has no parameters for the screen size.
    startWithBoard(kEndingBoard, 0, 0, s.width, s.height);
    sandbox = std::make_unique<hosts::Sandbox>();
    finishDropIn();
    host->clock()->advance(60);
    host->wait(0.4);
    const std::string label = LocalizedText("sandbox_label");
    // A label equal to its key would mean that the text was not found, and the search below would
    // then look for the wrong words.
    ASSERT_NE(label, "sandbox_label");
    // True when the dialog is up and some node in it shows exactly the sandbox label. The nodes
    // still to visit are kept in a vector used as a stack, starting with the dialog itself. A
    // dialog that is not up gives false, so one check covers both.
    auto labelled = [&](int tag) {
        engine::Node* dialog = shown(tag);
        if (!dialog) return false;
        std::vector<engine::Node*> nodes{dialog};
        while (!nodes.empty()) {
            engine::Node* n = nodes.back();
            nodes.pop_back();
            if (hosts::HeadlessHost::labelText(n) == label) return true;
            for (engine::Node* c : n->getChildren()) nodes.push_back(c);
        }
        return false;
    };

    openShop();
    host->tap(host->worldPosition(shopRow(shop::kFreeCoinRow)));
    host->wait(1);
    EXPECT_TRUE(labelled(SandboxOverlay::kTagVideo));
    EXPECT_TRUE(host->screenshot(shots::fileName("sandbox", "video", s)));
    // The video is closed before the next step because it takes the touches meant for the shop
    // below.
    press(SandboxOverlay::kTagCancelVideo);
    host->wait(0.5);

    host->tap(host->worldPosition(shopRow(shop::kFirstPackRow + 2)));
    host->wait(0.5);
    EXPECT_TRUE(labelled(SandboxOverlay::kTagPurchase));
    EXPECT_TRUE(host->screenshot(shots::fileName("sandbox", "purchase", s)));
    // Failing the purchase brings up the shop's own alert, which is the next picture. It belongs
    // to the game and not to the sandbox, so no label is looked for.
    press(SandboxOverlay::kTagFail);
    host->wait(0.5);
    EXPECT_TRUE(host->screenshot(shots::fileName("sandbox", "purchase_failed", s)));

    // Three scores in no particular order, to give the picture a list of several rows.
    for (int score : {8520, 12040, 3360}) ObjCalls::ReportScore(score, "board");
    ObjCalls::ShowLeaderboard();
    host->wait(0.5);
    EXPECT_TRUE(labelled(SandboxOverlay::kTagLeaderboard));
    EXPECT_TRUE(host->screenshot(shots::fileName("sandbox", "leaderboard", s)));
}

// Runs the test once for each screen in the list, under a name made from that screen.
INSTANTIATE_TEST_SUITE_P(Screens, SandboxScreenshotTest, ::testing::ValuesIn(shots::screensToShoot()), shots::testName);
