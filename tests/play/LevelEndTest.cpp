// The level end on the real screen: the clearing rhythm and its bonus labels, win and
// failure at the target's edge, the best score and its report, and the replay that a
// watched video buys (the Java side played by FakeJava, the bridge's test seam).
#include "FakeJava.h"
#include "PlayFixture.h"
#include "bridge/BridgeState.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/RecordingAudio.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Transitions.h"
#include "widgets/CCAlert.h"
#include "play/GameLayer.h"
#include "play/LayerBetweenMainAndGame.h"
#include "play/Star.h"
#include "rules/LevelEnd.h"
#include "play/ContinueScore.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"
#include "support/ScreenSizes.h"

namespace {

// A pair of 3s on top of the leftovers: removing it (20 points) ends the play.
struct LeftoverCase {
    const char* name;
    std::vector<std::string> board;
    int leftovers;
    std::vector<int> tilesPerTick;  // cleared by each clearing tick, in order
    std::vector<std::string> labelsAfterTick;  // the bonus label after each tick ("" none)
    int bonus;
};

const std::vector<LeftoverCase> kLeftoverCases = {
    {"none",
     {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
      "..........", "..........", "33........"},
     0, {}, {}, 1920},
    {"three",
     {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
      "..........", "33........", "121......."},
     3, {1, 1, 1}, {"Bonus 1920", "Bonus 1820", "Bonus 1680"}, 1500},
    // Two tiles in row 1, ten in row 0: seven ticks of one, then the eighth with the rest of row 0.
    {"twelve",
     {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
      "33........", "21........", "1212121212"},
     12, {1, 1, 1, 1, 1, 1, 1, 5},
     {"Bonus 1920", "Bonus 1820", "Bonus 1680", "Bonus 1500", "Bonus 1280", "Bonus 1020", "Bonus 720", "Bonus 0"}, 0},
};

}  // namespace

class LevelEndTest : public PlayFixture {
protected:
    // Removes the top pair of a kLeftoverCases board (two 3s at the left of the top row).
    void removeThePair() {
        const rules::Board& board = layer()->board();
        for (int r = 9; r >= 0; --r)
            if (board.colourAt(r, 0) == 3) {
                tapCell(r, 0);
                tapCell(r, 0);
                return;
            }
        FAIL() << "no pair of 3s";
    }
    bool hudTargetVisible() const {
        engine::Node* hud = topMenu()->getChildByTag(GameLayer::kTagHudItem);
        return hud->getChildByTag(GameLayer::kTagTargetLabel)->isVisible();
    }
    engine::LabelBMFont* bonusLabel() const {
        return dynamic_cast<engine::LabelBMFont*>(layer()->getChildByTag(GameLayer::kTagBonusLabel));
    }
    engine::Node* topMenuItem(void (GameLayer::*handler)(engine::Ref*)) const;
    void tapAlertButton(int buttonTag) {
        auto* alert = dynamic_cast<CCAlert*>(layer()->getChildByTag(GameLayer::kTagReplayAlert));
        ASSERT_NE(alert, nullptr);
        host->wait(0.5);  // the panel slides up
        engine::Node* button = alert->GetMenu()->getChildByTag(buttonTag);
        ASSERT_NE(button, nullptr);
        host->tap(host->worldPosition(button));
    }
    // Level index 1 (target 3200) from 0: the 1940 points of the pair and the bonus fail it.
    void fail(int level = 1) {
        startWithBoard(kLeftoverCases[0].board, level, 0);
        finishDropIn();
        removeThePair();
        ASSERT_TRUE(waitForResult());
    }
};

// The result button of the top menu that calls this handler.
engine::Node* LevelEndTest::topMenuItem(void (GameLayer::*handler)(engine::Ref*)) const {
    engine::Node* menu = topMenu();
    if (!menu) return nullptr;
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItemLabel*>(child);
        if (item && item->getHandler() == static_cast<engine::SEL_MenuHandler>(handler)) return item;
    }
    return nullptr;
}

TEST_F(LevelEndTest, ClearingGoesInItsRhythmWithTheBonusLabelsThenAddsTheBonus) {
    for (const LeftoverCase& c : kLeftoverCases) {
        SCOPED_TRACE(c.name);
        startWithBoard(c.board);
        finishDropIn();
        removeThePair();
        GameLayer* game = layer();
        ASSERT_FALSE(game->isPlaying());
        ASSERT_EQ(game->board().tileCount(), c.leftovers);
        host->audio()->clear();

        std::vector<int> perTick;
        std::vector<std::string> labels;
        std::vector<int> tickFrames;
        int frame = 0;
        int tiles = c.leftovers;
        while (!game->isLeftoverDone() && frame < 60 * 10) {
            host->frames(1);
            ++frame;
            if (game->board().tileCount() != tiles) {
                perTick.push_back(tiles - game->board().tileCount());
                tiles = game->board().tileCount();
                labels.push_back(bonusLabel() ? bonusLabel()->getString() : "");
                tickFrames.push_back(frame);
                // The bonus label is at the group label's place, above the board.
                if (bonusLabel()) {
                    EXPECT_EQ(bonusLabel()->getPosition(), engine::Vec2(320, 200 + 640 + 30));
                    EXPECT_EQ(bonusLabel()->getZOrder(), 4);
                }
            }
        }
        ASSERT_TRUE(game->isLeftoverDone());
        EXPECT_EQ(perTick, c.tilesPerTick);
        EXPECT_EQ(labels, c.labelsAfterTick);
        EXPECT_EQ(effects("sound/pop03.mp3"), c.leftovers);
        for (std::size_t i = 1; i < tickFrames.size(); ++i) EXPECT_EQ(tickFrames[i] - tickFrames[i - 1], 24) << i;
        // The tick that finds no tile adds the bonus for min(N, 8) to what is still counting.
        EXPECT_EQ(game->pendingScore() + game->score(), 20 + c.bonus);
        if (c.leftovers == 0) {
            EXPECT_EQ(bonusLabel(), nullptr);
        }
        // The cleared tiles fade while they shrink to nothing, then leave.
        host->wait(0.4);
        EXPECT_EQ(tilesOnScreen(), 0);
        // The result only once the count-up has shown every point, bonus included.
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(game->pendingScore(), 0);
        EXPECT_EQ(game->score(), 20 + c.bonus);
        TearDown();
    }
}

TEST_F(LevelEndTest, TheTargetsEdgeDecidesBetweenWinAndFailure) {
    // Level index 1 (target 3200); the pair and the empty-board bonus make 1940.
    struct Case {
        int startScore;
        bool won;
    };
    for (const Case c : {Case{1260, true}, Case{1259, false}}) {
        SCOPED_TRACE(c.startScore);
        CONTINUESCORE = 777;
        startWithBoard(kLeftoverCases[0].board, 1, c.startScore);
        finishDropIn();
        removeThePair();
        ASSERT_TRUE(waitForResult());
        GameLayer* game = layer();
        EXPECT_EQ(game->score(), c.startScore + 1940);
        EXPECT_EQ(topMenuItem(&GameLayer::callFuncToNextGameScene) != nullptr, c.won);
        EXPECT_EQ(topMenuItem(&GameLayer::menuCallbackReplay) != nullptr, !c.won);
        EXPECT_EQ(effects(c.won ? "sound/game-win.mp3" : "sound/game-fail.mp3"), 1);
        EXPECT_EQ(CONTINUESCORE, c.won ? 3200 : 0);
        // The pause button is dead; the rest of the top menu works again.
        auto* pause = static_cast<engine::MenuItem*>(topMenu()->getChildByTag(GameLayer::kTagPauseButton));
        EXPECT_FALSE(pause->isEnabled());
        EXPECT_TRUE(static_cast<engine::Menu*>(topMenu())->isEnabled());
        TearDown();
    }
}

TEST_F(LevelEndTest, TheWinPanelBringsTheLogoBackAndLeadsToTheNextIntro) {
    startWithBoard(kLeftoverCases[0].board, 0, 0);
    finishDropIn();
    removeThePair();
    ASSERT_TRUE(waitForResult());
    GameLayer* game = layer();
    engine::Node* next = topMenuItem(&GameLayer::callFuncToNextGameScene);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getPosition(), engine::Vec2(320, 568 - 100));
    host->wait(0.3);
    EXPECT_LT(next->getScale(), 1.0f);  // pulsing
    // The title is 600 units wide at most, inside the top panel.
    std::vector<engine::LabelBMFont*> titles;
    for (engine::Node* child : topMenu()->getChildren()) {
        if (child->getTag() == GameLayer::kTagHudItem) continue;  // its target label reads the same
        for (engine::LabelBMFont* label : childrenOfType<engine::LabelBMFont>(child))
            if (label->getString() == "Level 1 Clear!") titles.push_back(label);
    }
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_LE(titles[0]->getContentSize().width * titles[0]->getScale(), 600.01f);
    EXPECT_LE(titles[0]->getContentSize().height * titles[0]->getScale(), 100.0f);
    EXPECT_GT(titles[0]->getContentSize().width * titles[0]->getScale(), 300.0f);
    EXPECT_EQ(titles[0]->getPosition(), engine::Vec2(320, 1136 - 50));
    EXPECT_FALSE(hudTargetVisible());
    host->wait(1.5);
    EXPECT_EQ(game->getChildByTag(GameLayer::kTagLogo)->getPosition(), engine::Vec2(320, 1136 - 240));
    // Nothing is stored or reported on a win.
    EXPECT_EQ(GameData::share()->high_score, 0);

    host->audio()->clear();
    host->tap(host->worldPosition(next));
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    host->wait(1.3);
    auto* intro = firstChildOfType<LayerBetweenMainAndGame>(host->runningScene());
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLevel(), 1);
    EXPECT_TRUE(intro->isNewBoard());
    host->wait(3.5);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->level(), 1);
    EXPECT_EQ(layer()->score(), 1940);  // carried
    EXPECT_EQ(layer()->target(), 3200);
}

TEST_F(LevelEndTest, AFailureStoresANewBestScoreAndReportsIt) {
    FakeJava java;
    java.addMethod("onReportScore", "(ILjava/lang/String;I)V");
    fail();
    GameLayer* game = layer();
    EXPECT_EQ(game->score(), 1940);
    EXPECT_EQ(GameData::share()->high_score, 1940);
    EXPECT_FALSE(GameData::share()->have_map);
    EXPECT_EQ(sqliteDB::Share()->getIntegerForKey("high_score", 0), 1940);
    EXPECT_EQ(java.calls, std::vector<std::string>{"onReportScore(1940,LEADERBOARD_ID_PLACEHOLDER,0)"});
    // The panel: replay pulsing, more games below it, the final score under the top panel.
    engine::Node* replay = topMenuItem(&GameLayer::menuCallbackReplay);
    engine::Node* more = topMenuItem(&GameLayer::menuCallbackMoregames);
    ASSERT_TRUE(replay && more);
    EXPECT_EQ(replay->getPosition(), engine::Vec2(320, 468));
    EXPECT_EQ(more->getPosition(), engine::Vec2(320, 268));
    bool scoreShown = false;
    for (engine::Node* child : topMenu()->getChildren())
        for (engine::LabelBMFont* label : childrenOfType<engine::LabelBMFont>(child))
            if (label->getString() == "Your Score : 1940") {
                scoreShown = true;
                EXPECT_EQ(label->getPosition(), engine::Vec2(320, 1136 - 200));
            }
    EXPECT_TRUE(scoreShown);
}

// The final score keeps its distance below the top panel, which grows with the screen:
// on a tall screen at a fixed H - 200 it would touch the panel.
TEST_F(LevelEndTest, TheFinalScoreStaysClearOfTheTopPanelOnEveryHeight) {
    struct Case {
        int frameWidth, frameHeight;
    };
    for (const Case& c : {Case{640, 1136}, Case{1080, 2340}, Case{1242, 2688}}) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight));
        startWithBoard(kLeftoverCases[0].board, 1, 0, c.frameWidth, c.frameHeight);
        finishDropIn();
        removeThePair();
        ASSERT_TRUE(waitForResult());
        const float h = engine::Director::getInstance()->getWinSize().height;
        const float panelBottom = h - static_cast<int>((h - 1136) / 4 + 120);
        engine::LabelBMFont* score = nullptr;
        for (engine::Node* child : topMenu()->getChildren())
            for (engine::LabelBMFont* label : childrenOfType<engine::LabelBMFont>(child))
                if (label->getString() == "Your Score : 1940") score = label;
        ASSERT_NE(score, nullptr);
        EXPECT_FLOAT_EQ(panelBottom - score->getPositionY(), 80);
        TearDown();  // a fresh record and host for the next size
    }
}

TEST_F(LevelEndTest, AFailureBelowTheBestKeepsTheBestAndLeavesNothingToContinue) {
    FakeJava java;
    java.addMethod("onReportScore", "(ILjava/lang/String;I)V");
    startWithBoard(kLeftoverCases[0].board, 1, 0);
    GameData* data = GameData::share();
    data->high_score = 5000;
    // A board saved earlier in this level: the level is decided, so it is not offered again.
    data->have_map = true;
    data->Save();
    finishDropIn();
    removeThePair();
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(layer()->score(), 1940);
    EXPECT_EQ(data->high_score, 5000);
    EXPECT_FALSE(sqliteDB::Share()->getBoolForKey("have_map", true));
    EXPECT_EQ(sqliteDB::Share()->getIntegerForKey("high_score", 0), 5000);
    // The score is reported whatever the best.
    EXPECT_EQ(java.calls, std::vector<std::string>{"onReportScore(1940,LEADERBOARD_ID_PLACEHOLDER,0)"});
}

TEST_F(LevelEndTest, AWatchedVideoReplaysTheLevelWithTheScoreItBeganWith) {
    struct Case {
        const char* name;
        int status;     // what the Java side reports once the video ends
        bool cancel;    // the alert's cancel button instead of OK
        bool replayed;  // the same level again, else the main scene
    };
    for (const Case c : {Case{"watched", 1, false, true}, Case{"no reward", 2, false, false},
                         Case{"cancelled", 1, true, false}}) {
        SCOPED_TRACE(c.name);
        FakeJava java;
        java.addMethod("onCB_HasReward", "()I");
        java.addMethod("onCB_ShowReward", "()V");
        java.addMethod("onCB_RewardStatus", "()I");
        java.addMethod("onReportScore", "(ILjava/lang/String;I)V");
        java.intAnswer = 1;  // a video is ready
        bridge::ResetState();
        // Level index 4 (target 9800) begun with 7000.
        startWithBoard(kLeftoverCases[0].board, 4, 7000);
        finishDropIn();
        removeThePair();
        ASSERT_TRUE(waitForResult());
        GameLayer* game = layer();
        ASSERT_EQ(game->score(), 8940);
        ASSERT_EQ(game->levelScore(), 1940);
        auto* manager = static_cast<SceneManager*>(game->getSceneManager());

        host->audio()->clear();
        host->tap(host->worldPosition(topMenuItem(&GameLayer::menuCallbackReplay)));
        EXPECT_EQ(effects("pop.mp3"), 1);
        auto* alert = dynamic_cast<CCAlert*>(game->getChildByTag(GameLayer::kTagReplayAlert));
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getZOrder(), GameLayer::kZReplayAlert);
        EXPECT_EQ(alert->getMessage(), "Watch a short video to play this level again?");

        // The board stays inert under the alert, also for the touches it hands on.
        engine::Touch touch;
        touch.setTouchInfo(0, cellCentre(0, 0));
        EXPECT_FALSE(game->ccTouchBegan(&touch, nullptr));
        EXPECT_TRUE(game->board().selection().empty());

        java.intAnswer = 0;  // the video is running: no result yet
        java.calls.clear();
        tapAlertButton(c.cancel ? CCAlert::kButtonCancel : CCAlert::kButtonOk);
        if (!c.cancel) {
            EXPECT_EQ(java.calls.back(), "onCB_ShowReward()");
            host->frames(10);
            EXPECT_EQ(host->runningScene(), manager->gameScene());  // still polling
            java.intAnswer = c.status;
        }
        host->frames(2);
        // The replay comes through the level intro's turn-off tiles, the way out through
        // the main scene's cross-fade.
        if (c.replayed) {
            EXPECT_NE(dynamic_cast<engine::TransitionTurnOffTiles*>(host->runningScene()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<engine::TransitionCrossFade*>(host->runningScene()), nullptr);
        }
        host->wait(1.3);
        if (c.replayed) {
            auto* intro = firstChildOfType<LayerBetweenMainAndGame>(host->runningScene());
            ASSERT_NE(intro, nullptr);
            EXPECT_EQ(intro->getLevel(), 4);
            EXPECT_TRUE(intro->isNewBoard());
            EXPECT_EQ(CONTINUESCORE, 7000);
            host->wait(3.5);
            ASSERT_NE(layer(), nullptr);
            EXPECT_EQ(layer()->level(), 4);
            EXPECT_EQ(layer()->score(), 7000);
            EXPECT_TRUE(layer()->isNewBoard());
        } else {
            EXPECT_EQ(CONTINUESCORE, 0);
        }
        TearDown();
    }
}

// The replay offer's panel fits the window, also on 640 x 1136 where the panel as laid
// out would reach 16 below the bottom edge; its buttons lie on it.
TEST_F(LevelEndTest, TheReplayOfferFitsTheScreen) {
    for (const shots::Screen& screen : shots::screensToShoot()) {
        const std::string what = shots::fileName("level_end", "replay_offer", screen);
        SCOPED_TRACE(what);
        FakeJava java;
        java.addMethod("onCB_HasReward", "()I");
        java.addMethod("onReportScore", "(ILjava/lang/String;I)V");
        java.intAnswer = 1;  // a video is ready
        bridge::ResetState();
        language = screen.language;
        startWithBoard(kLeftoverCases[0].board, 4, 7000, screen.width, screen.height);
        finishDropIn();
        removeThePair();
        ASSERT_TRUE(waitForResult());
        host->tap(host->worldPosition(topMenuItem(&GameLayer::menuCallbackReplay)));
        auto* alert = dynamic_cast<CCAlert*>(layer()->getChildByTag(GameLayer::kTagReplayAlert));
        ASSERT_NE(alert, nullptr);
        host->wait(0.5);  // the panel has slid up
        engine::Node* panel = nullptr;
        for (engine::Node* child : alert->GetMenu()->getChildren())
            if (auto* item = dynamic_cast<engine::MenuItem*>(child))
                if (!item->isEnabled()) panel = item;
        ASSERT_NE(panel, nullptr);
        const engine::Vec2 low = panel->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 high = panel->convertToWorldSpace(
            engine::Vec2(panel->getContentSize().width, panel->getContentSize().height));
        const float H = static_cast<float>(screen.height);
        EXPECT_GE(low.y, 0) << "the panel's lower edge is on the screen";
        EXPECT_LE(high.y, H);
        if (H < 1200) {
            EXPECT_FLOAT_EQ(low.y, 0) << "raised only as far as the edge";
        }
        for (int button : {CCAlert::kButtonOk, CCAlert::kButtonCancel}) {
            const engine::Rect box = alert->GetMenu()->getChildByTag(button)->getBoundingBox();
            EXPECT_GE(box.getMinY(), 0) << button;
            EXPECT_LE(box.getMaxY(), H) << button;
        }
        EXPECT_TRUE(host->screenshot(what));
        TearDown();
    }
}

TEST_F(LevelEndTest, WithoutAVideoTheReplayButtonLeavesForTheMainScene) {
    fail();  // no Java side: no video is ever ready
    auto* manager = static_cast<SceneManager*>(layer()->getSceneManager());
    host->tap(host->worldPosition(topMenuItem(&GameLayer::menuCallbackReplay)));
    EXPECT_EQ(layer()->getChildByTag(GameLayer::kTagReplayAlert), nullptr);
    host->frames(1);
    EXPECT_NE(dynamic_cast<engine::TransitionCrossFade*>(host->runningScene()), nullptr);
    EXPECT_NE(manager->mainScene(), nullptr);
}

TEST_F(LevelEndTest, MoreGamesClicksAndOpensThePublishersPage) {
    FakeJava java;
    java.addMethod("onCallOpenUrl", "(Ljava/lang/String;)V");
    fail();
    host->audio()->clear();
    host->tap(host->worldPosition(topMenuItem(&GameLayer::menuCallbackMoregames)));
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    ASSERT_FALSE(java.calls.empty());
    EXPECT_EQ(java.calls.back(), "onCallOpenUrl(https://store.invalid/developer?id=0000000000000000000)");
}
