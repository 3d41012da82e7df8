// The game on the headless host, as the hosts see it: frames are drawn only when
// something changes, the --seed reaches the deal, and keyboard play drives the board
// and the buttons through taps and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "AppFactory.h"
#include "HeadlessHost.h"
#include "KeyboardPlay.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/RedrawMark.h"
#include "engine/Scene.h"
#include "widgets/CCAlert.h"
#include "menus/MainLayer.h"
#include "play/GameLayer.h"
#include "rules/Board.h"
#include "shell/AppDelegate.h"
#include "play/ContinueScore.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

namespace {

class GameHostTest : public ::testing::Test {
protected:
    void TearDown() override {
        keyboard.reset();
        host.reset();
        GameData::Destroy();
        sqliteDB::Destroy();
        CONTINUESCORE = 0;
    }
    void start(hosts::HeadlessOptions options = {}, bool mainMenu = false) {
        if (options.language.empty()) options.language = "en_US";
        host = std::make_unique<hosts::HeadlessHost>(options);
        // The game's own launch and loading, straight onto level 0 or the main menu (no splash).
        ASSERT_TRUE(host->start(CreateGameApplicationAt([mainMenu](SceneManager* manager) {
            if (mainMenu) {
                manager->createMainScene();
                return manager->mainScene();
            }
            manager->createGameScene(0, true);
            return manager->gameScene();
        }))) << host->error();
        keyboard = std::make_unique<hosts::KeyboardPlay>();
    }
    // Until the tiles have landed and take taps.
    void land() {
        for (int i = 0; i < 600 && !(board() && boardLayer()->isTouchEnabled()); ++i) host->frames(1);
        ASSERT_TRUE(board() && boardLayer()->isTouchEnabled());
        host->frames(30);  // the logo's exit and the last bounce
    }
    bool board() const { return hosts::findRunningBoard(geometry); }
    const GameLayer* boardLayer() const { return static_cast<const GameLayer*>(geometry.screen); }
    unsigned drawnIn(int frames) {
        const unsigned before = host->drawnFrameCount();
        host->frames(frames);
        return host->drawnFrameCount() - before;
    }
    void press(hosts::HostKey key, bool shift = false) { keyboard->press(hosts::KeyPress{key, false, shift}); }
    rules::Grid dealtGrid(const hosts::HeadlessOptions& options) {
        start(options);
        land();
        const rules::Grid grid = boardLayer()->board().grid();
        TearDown();
        return grid;
    }
    std::string shot(const std::string& name) { return name + "." + std::to_string(::getpid()) + ".png"; }

    std::unique_ptr<hosts::HeadlessHost> host;
    std::unique_ptr<hosts::KeyboardPlay> keyboard;
    mutable hosts::BoardGeometry geometry;
};

struct Alerted : CCAlertDelegate {
    int oks = 0;
    void onAlertOk(CCAlert*) override { ++oks; }
};

}  // namespace

TEST_F(GameHostTest, AStillBoardDrawsNothingAndACollapseDrawsEveryFrame) {
    start();
    land();
    const engine::Image landed = host->capture();
    EXPECT_EQ(drawnIn(300), 0u) << "five still seconds with the count-up and the level-end tick running";
    // The picture kept through the still period is the one a fresh frame draws.
    EXPECT_EQ(host->capture().rgba, landed.rgba);
    engine::markForRedraw();
    host->frames(1);
    EXPECT_EQ(host->capture().rgba, landed.rgba);

    // Find a group and remove it: selection, points and the 0.6 s collapse all draw.
    const rules::Board& b = boardLayer()->board();
    int row = -1, column = -1;
    for (int r = 0; r < 10 && row < 0; ++r)
        for (int c = 0; c < 9; ++c)
            if (b.grid()[r][c] != 0 && b.grid()[r][c] == b.grid()[r][c + 1]) {
                row = r;
                column = c;
                break;
            }
    ASSERT_GE(row, 0);
    const engine::Vec2 at(geometry.origin.x + (column + 0.5f) * 64, geometry.origin.y + (row + 0.5f) * 64);
    host->tap(at);
    host->frames(20);
    host->tap(at);
    EXPECT_EQ(drawnIn(36), 36u) << "the collapse moves every frame";
    host->frames(300);
    EXPECT_EQ(drawnIn(120), 0u) << "and then the board is still again";
}

// An inviting button's pulse is paced: while it scales the screen draws every other
// frame (30 a second), while it holds nothing, and the pulse keeps its 0.6 s cycle.
TEST_F(GameHostTest, AnInvitingPulseDrawsEveryOtherFrame) {
    struct Case {
        const char* name;
        std::function<void()> reach;
        bool hidden = false;  // the pulse lies under an opaque panel: nothing to draw
    };
    const Case cases[] = {
        {"the main menu's Play under the first start's daily gift",
         [this] {
             start({}, true);
             host->wait(4);  // the entrance and the gift's panel over Play
         },
         true},
        {"the main menu's Play",
         [this] {
             start({}, true);
             host->wait(4);
             host->tap(560, 280);  // the gift taken
             host->wait(1);
         }},
        {"the pause dialog's Continue",
         [this] {
             start();
             land();
             press(hosts::HostKey::P);
             host->frames(60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.reach();
        if (HasFatalFailure()) return;
        // 10 cycles of 0.6 s: 0.4 s of each scale; unpaced that is 240 frames drawn.
        int drawn = 0, inARow = 0, longestRun = 0;
        for (int i = 0; i < 360; ++i) {
            const bool drew = drawnIn(1) == 1;
            drawn += drew;
            inARow = drew ? inARow + 1 : 0;
            longestRun = std::max(longestRun, inARow);
        }
        if (c.hidden) {
            EXPECT_EQ(drawn, 0);
        } else {
            EXPECT_EQ(longestRun, 1) << "never two frames in a row";
            EXPECT_GE(drawn, 110) << "about 12 of each cycle's 36 frames: the pulse goes on";
            EXPECT_LE(drawn, 130);
        }
        TearDown();
    }
}

TEST_F(GameHostTest, TheSeedDecidesTheDealAndTheClockRuleStaysWithoutIt) {
    hosts::HeadlessOptions seeded;
    seeded.fixGameSeed = true;
    seeded.seed = 3;
    const rules::Grid three = dealtGrid(seeded);
    const rules::Grid threeAgain = dealtGrid(seeded);
    seeded.seed = 4;
    const rules::Grid four = dealtGrid(seeded);
    EXPECT_EQ(three, threeAgain);
    EXPECT_NE(three, four);

    hosts::HeadlessOptions clockOnly;  // the seed alone does not reach the game
    clockOnly.seed = 3;
    const rules::Grid clockA = dealtGrid(clockOnly);
    clockOnly.seed = 4;
    EXPECT_EQ(dealtGrid(clockOnly), clockA);
    clockOnly.clockStart += 1;  // another second, another deal
    EXPECT_NE(dealtGrid(clockOnly), clockA);
}

TEST_F(GameHostTest, ArrowsMoveTheCursorAndEnterTapsTheTileUnderIt) {
    start();
    land();
    EXPECT_FALSE(keyboard->cursorShown()) << "no frame until a key is used";
    press(hosts::HostKey::F11);
    press(hosts::HostKey::Q);
    EXPECT_FALSE(keyboard->cursorShown()) << "full screen is no keyboard play";
    press(hosts::HostKey::Right);
    press(hosts::HostKey::Right);
    press(hosts::HostKey::Up);
    EXPECT_TRUE(keyboard->cursorShown());
    EXPECT_EQ(keyboard->cursorRow(), 1);
    EXPECT_EQ(keyboard->cursorColumn(), 2);
    EXPECT_EQ(drawnIn(1), 1u) << "the cursor frame moved";
    ASSERT_TRUE(host->screenshot(shot("keyboard_cursor")));

    press(hosts::HostKey::Enter);
    host->frames(1);
    const auto& selection = boardLayer()->board().selection();
    ASSERT_FALSE(selection.empty());
    EXPECT_EQ(selection.front()->row, 1);
    EXPECT_EQ(selection.front()->column, 2);

    keyboard->pointerUsed();  // the mouse takes over
    EXPECT_FALSE(keyboard->cursorShown());
}

TEST_F(GameHostTest, AModalDialogTakesTheFocusAndHidesTheBoard) {
    start();
    land();
    Alerted delegate;
    CCAlert* alert = CCAlert::create("Sure?", 7, &delegate, ALERT_OK_CANCEL, engine::TextAlignment::Center);
    ASSERT_NE(alert, nullptr);
    host->runningScene()->addChild(alert, 100);
    host->frames(60);  // the panel slides in

    EXPECT_FALSE(keyboard->boardReachable());
    const auto buttons = keyboard->reachableButtons();
    ASSERT_EQ(buttons.size(), 2u) << "only the alert's OK and Cancel";
    for (engine::MenuItem* b : buttons) EXPECT_EQ(b->getParent(), alert->GetMenu());

    press(hosts::HostKey::Tab);
    ASSERT_NE(keyboard->focusedButton(), nullptr);
    host->frames(1);
    ASSERT_TRUE(host->screenshot(shot("keyboard_focus")));
    // Walk to OK, whichever comes first, and press it.
    for (int i = 0; i < 2 && keyboard->focusedButton()->getTag() != CCAlert::kButtonOk; ++i) press(hosts::HostKey::Tab);
    ASSERT_EQ(keyboard->focusedButton()->getTag(), CCAlert::kButtonOk);
    press(hosts::HostKey::Enter);
    host->frames(60);
    EXPECT_EQ(delegate.oks, 1);
    EXPECT_TRUE(keyboard->boardReachable()) << "the alert is gone";
}

TEST_F(GameHostTest, EscapeOnThePauseDialogPressesContinueAndBackspaceStaysTheBackKey) {
    struct Case {
        const char* name;
        hosts::HostKey key;
        bool resumes;
    };
    for (const Case c : {Case{"escape", hosts::HostKey::Escape, true}, Case{"backspace", hosts::HostKey::Backspace, false}}) {
        SCOPED_TRACE(c.name);
        start();
        land();
        press(hosts::HostKey::P);
        host->frames(30);
        GameLayer* game = const_cast<GameLayer*>(boardLayer());
        engine::Node* dialog = game->getChildByTag(GameLayer::kTagPauseDialog);
        ASSERT_NE(dialog, nullptr);
        // The dialog's own buttons are reachable behind the touches it takes.
        engine::MenuItem* resume = hosts::findEscapeButton();
        ASSERT_NE(resume, nullptr);
        const auto buttons = keyboard->reachableButtons();
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), resume), buttons.end());
        EXPECT_FALSE(keyboard->boardReachable());
        press(c.key);
        host->frames(60);  // Continue's slide
        EXPECT_EQ(game->getChildByTag(GameLayer::kTagPauseDialog) == nullptr, c.resumes);
        EXPECT_EQ(keyboard->boardReachable(), c.resumes);
        TearDown();
    }
}

TEST_F(GameHostTest, TheFirstTabLandsOnPlayAndTheFrameGoesWithItsScreen) {
    host = std::make_unique<hosts::HeadlessHost>(hosts::HeadlessOptions{});
    ASSERT_TRUE(host->start(CreateGameApplicationAt([](SceneManager* manager) {
        manager->createMainScene();
        return manager->mainScene();
    }))) << host->error();
    GameData::share()->Save();
    keyboard = std::make_unique<hosts::KeyboardPlay>();
    host->wait(5);  // the menu's entrance and the gift
    // A first start's gift pops up over the menu: collected first.
    host->tap(560, 280);
    host->wait(1.5);
    press(hosts::HostKey::Tab);
    ASSERT_NE(keyboard->focusedButton(), nullptr);
    EXPECT_EQ(keyboard->focusedButton()->getHandler(), static_cast<engine::SEL_MenuHandler>(&MainLayer::menuCallbackStartGame));
    host->frames(1);
    ASSERT_NE(keyboard->focusedButton(), nullptr);
    auto frameShown = [] {
        // the keyboard's own frame node: drawn while it is visible
        for (engine::Node* child : engine::Director::getInstance()->getOverlay()->getChildren())
            if (child->getZOrder() == hosts::KeyboardPlay::kOverlayZ) return child->isVisible();
        return false;
    };
    EXPECT_TRUE(frameShown());
    // Frames as the desktop steps them: the keyboard follows the screen before each.
    auto frames = [this](int count) {
        for (int i = 0; i < count; ++i) {
            keyboard->refresh();
            host->frames(1);
        }
    };
    press(hosts::HostKey::Enter);  // Play: the turn-off-tiles transition to the intro
    frames(2);
    EXPECT_FALSE(frameShown()) << "the frame left with the menu";
    frames(120);
    EXPECT_FALSE(frameShown()) << "and stays away over the level intro";
    EXPECT_EQ(keyboard->focusedButton(), nullptr);
}

TEST_F(GameHostTest, TallAndChineseScreensPlaceTheCursorOnTheBoard) {
    hosts::HeadlessOptions options;
    options.width = 1080;
    options.height = 2340;
    options.language = "zh_TW";
    start(options);
    land();
    for (int i = 0; i < 9; ++i) press(hosts::HostKey::Up);
    for (int i = 0; i < 9; ++i) press(hosts::HostKey::Right);
    EXPECT_EQ(keyboard->cursorRow(), 9);
    EXPECT_EQ(keyboard->cursorColumn(), 9);
    host->frames(1);
    ASSERT_TRUE(host->screenshot(shot("keyboard_cursor_tall_tc")));
    press(hosts::HostKey::Enter);
    host->frames(1);
    ASSERT_FALSE(boardLayer()->board().selection().empty());
    EXPECT_EQ(boardLayer()->board().selection().front()->row, 9);
}
