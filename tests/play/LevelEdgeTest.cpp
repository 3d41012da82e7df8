// The edges of a level on the real screen: once no move is left nothing a player does
// changes the result (pause, back key, background, the tools), a decided level is never
// offered by Continue, a hammer use is a move, and taps below the board land on the
// tools bar or panel, not on the board's bottom row.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "rules/Tools.h"
#include "shell/GameStart.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"

namespace {

// A pair of 3s on top of the leftovers: its removal leaves no move.
const std::vector<std::string> kThreeLeftovers = {"..........", "..........", "..........", "..........",
                                                  "..........", "..........", "..........", "..........",
                                                  "33........", "121......."};
const std::vector<std::string> kTwelveLeftovers = {"..........", "..........", "..........", "..........",
                                                   "..........", "..........", "..........", "33........",
                                                   "21........", "1212121212"};

}  // namespace

class LevelEdgeTest : public PlayFixture {
protected:
    DialogLayer* dialog() const {
        return dynamic_cast<DialogLayer*>(layer()->getChildByTag(GameLayer::kTagPauseDialog));
    }
    engine::Node* bar() const { return layer()->getChildByTag(GameLayer::kTagToolsBar); }
    void removeTopPair() {
        for (int r = 9; r >= 0; --r)
            if (layer()->board().colourAt(r, 0) == 3) {
                tapCell(r, 0);
                tapCell(r, 0);
                return;
            }
        FAIL() << "no pair of 3s";
    }
    // A tile of the board, tapped twice: a lone one starts the no-move test.
    void tapAnyTileTwice() {
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (layer()->board().colourAt(r, c) != 0) {
                    tapCell(r, c);
                    tapCell(r, c);
                    return;
                }
    }
    // Steps frames until `ticks` clearing ticks took tiles.
    void waitForClearingTicks(int ticks) {
        int seen = 0;
        int tiles = layer()->board().tileCount();
        for (int i = 0; i < 60 * 10 && seen < ticks; ++i) {
            host->frames(1);
            if (layer()->board().tileCount() != tiles) {
                tiles = layer()->board().tileCount();
                ++seen;
            }
        }
        ASSERT_EQ(seen, ticks);
    }
    bool storedHaveMap() const {
        return sqliteDB((engine::FileUtils::getInstance()->getWritablePath() + "UserData.db").c_str())
            .getBoolForKey("have_map", false);
    }
};

TEST_F(LevelEdgeTest, APauseDuringTheClearingChangesNeitherResultNorScore) {
    struct Board {
        const char* name;
        std::vector<std::string> rows;
        int ticks;  // clearing ticks that take tiles
        bool won;
        int score;
    };
    // Level 0 (target 1000): three leftovers win with 20 + 1500; twelve fail with 20.
    const std::vector<Board> boards = {
        {"winning", kThreeLeftovers, 3, true, 1520},
        {"failing", kTwelveLeftovers, 8, false, 20},
    };
    const std::vector<std::string> inputs = {"pause button", "back key", "background"};
    for (const Board& board : boards) {
        // Tick 0 is the window between the last move and the first clearing tick; every
        // input comes at some tick of every board.
        for (int tick = 0; tick <= board.ticks; ++tick) {
            const std::size_t input = static_cast<std::size_t>(tick) % inputs.size();
            SCOPED_TRACE(std::string(board.name) + " tick " + std::to_string(tick) + " " + inputs[input]);
            startWithBoard(board.rows);
            finishDropIn();
            removeTopPair();
            waitForClearingTicks(tick);
            if (input == 0) {
                layer()->menuCallbackPause(layer());
            } else if (input == 1) {
                host->back();
            } else {
                host->background();
                host->foreground();
            }
            EXPECT_EQ(dialog(), nullptr);
            if (dialog()) {
                // What the player could do with a dialog: Menu, then the main menu's Continue.
                SceneManager* manager = GameSceneManager();
                manager->goToMainScene();
                host->frames(2);
                if (GameData::share()->have_map) {
                    manager->goToGameScene(GameData::share()->curr_map, false);
                    host->frames(1);
                    finishDropIn();
                    tapAnyTileTwice();
                }
            }
            ASSERT_NE(layer(), nullptr);
            ASSERT_TRUE(waitForResult());
            EXPECT_EQ(layer()->run().phase() == rules::RunPhase::Won, board.won);
            EXPECT_EQ(layer()->score(), board.score);
            TearDown();
        }
    }
}

TEST_F(LevelEdgeTest, ADecidedLevelIsNeverOfferedByContinue) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int level;
        int best;
        bool won;
    };
    const std::vector<Case> cases = {
        {"won, then quit at the panel", kThreeLeftovers, 0, 0, true},
        // Level 1 (target 3200): 1940 fails, below the best.
        {"failed below the best", {"..........", "..........", "..........", "..........", "..........",
                                   "..........", "..........", "..........", "..........", "33........"},
         1, 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir files;
        ASSERT_FALSE(files.path().empty());
        writableDir = files.path() + "/";
        startWithBoard(c.rows, c.level, 0);
        GameData::share()->high_score = c.best;
        GameData::share()->Save();
        finishDropIn();
        // An earlier save point of this level, then Continue.
        layer()->menuCallbackPause(layer());
        ASSERT_TRUE(layer()->lastSavePointStored());
        dialog()->menuCallbackContinueGame(dialog());
        host->wait(0.6);
        ASSERT_EQ(dialog(), nullptr);
        removeTopPair();
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(layer()->run().phase() == rules::RunPhase::Won, c.won);
        EXPECT_FALSE(storedHaveMap());
        // The process ends at the panel and starts again on the same files.
        TearDown();
        startGame();
        EXPECT_FALSE(GameData::share()->have_map);
        TearDown();
    }
}

TEST_F(LevelEdgeTest, TheToolsDoNothingOnceNoMoveIsLeft) {
    const std::vector<int> buttons = {GameLayer::kTagHammerButton, GameLayer::kTagReshuffleButton, -1};
    for (int tag : buttons) {
        SCOPED_TRACE(tag);
        startWithBoard(kThreeLeftovers);
        finishDropIn();
        host->wait(0.4);  // the bar has slid in
        ASSERT_NE(bar(), nullptr);
        engine::Node* button = nullptr;
        if (tag >= 0) {
            button = bar()->getChildByTag(tag);
        } else {
            for (engine::Node* child : bar()->getChildren())
                if (child->getPositionX() == layer()->visibleSize().width - 90) button = child;
        }
        ASSERT_NE(button, nullptr);
        const engine::Vec2 at = host->worldPosition(button);
        removeTopPair();
        // In the same frame as the last move: before the first clearing tick.
        ASSERT_FALSE(layer()->isPlaying());
        ASSERT_EQ(layer()->board().tileCount(), 3);
        host->tap(at);
        EXPECT_EQ(layer()->getChildByTag(GameLayer::kTagToolPanel), nullptr);
        EXPECT_EQ(layer()->getChildByTag(GameLayer::kTagShop), nullptr);
        EXPECT_EQ(layer()->toolMode(), rules::kNoTool);
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(layer()->getChildByTag(GameLayer::kTagToolPanel), nullptr);
        EXPECT_EQ(layer()->getChildByTag(GameLayer::kTagShop), nullptr);
        EXPECT_EQ(layer()->score(), 1520);
        TearDown();
    }
}

TEST_F(LevelEdgeTest, AHammerUseIsAMoveAndTheLevelEndFollows) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        rules::Cell hammered;
        int score;  // 100 for the tile, then the leftover bonus
    };
    const std::vector<std::string> empty(9, "..........");
    std::vector<std::string> lastTile = empty, lastPair = empty;
    lastTile.push_back("1.........");
    lastPair.push_back("11........");
    const std::vector<Case> cases = {
        {"the last tile: an empty board, the whole bonus", lastTile, {0, 0}, 100 + 1920},
        {"one tile of the last pair", lastPair, {0, 1}, 100 + 1820},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWithBoard(c.rows);
        finishDropIn();
        host->wait(0.4);
        const int hammers = GameData::share()->item_01;
        ASSERT_GT(hammers, 0);
        ASSERT_TRUE(host->tapNode("*/" + std::to_string(GameLayer::kTagToolsBar) + "/" +
                                  std::to_string(GameLayer::kTagHammerButton)));
        host->wait(0.3);
        ASSERT_EQ(layer()->toolMode(), rules::kHammerMode);
        tapCell(c.hammered.row, c.hammered.column);
        EXPECT_EQ(GameData::share()->item_01, hammers - 1);
        EXPECT_FALSE(layer()->isPlaying());
        EXPECT_FALSE(layer()->isTouchEnabled());
        ASSERT_TRUE(waitForResult());
        EXPECT_EQ(layer()->score(), c.score);
        TearDown();
    }
}

TEST_F(LevelEdgeTest, ATapBelowTheBoardLandsOnTheToolsNotOnTheBottomRow) {
    // The bottom row is one group, the row above another: any tap mapped to row 0 removes.
    std::vector<std::string> rows(8, "..........");
    rows.push_back("2222222222");
    rows.push_back("1111111111");
    struct Point {
        const char* name;
        std::function<engine::Vec2(const GameLayer&)> at;
    };
    const std::vector<Point> points = {
        {"1 below the board", [](const GameLayer& g) { return engine::Vec2(g.boardOrigin().x + 352, g.boardOrigin().y - 1); }},
        {"30 below the board", [](const GameLayer& g) { return engine::Vec2(g.boardOrigin().x + 352, g.boardOrigin().y - 30); }},
        {"63 below the board", [](const GameLayer& g) { return engine::Vec2(g.boardOrigin().x + 352, g.boardOrigin().y - 63); }},
        // Between the buttons, on the wood.
        {"the bar's wood", [](const GameLayer& g) { return engine::Vec2(450, g.boardOrigin().y * 0.3f); }},
        // The hammer panel's explanation, on the button row.
        {"the hammer panel", [](const GameLayer& g) { return engine::Vec2(g.visibleSize().width / 2 + 40, g.boardOrigin().y - 50); }},
    };
    for (bool hammer : {false, true}) {
        for (const Point& point : points) {
            SCOPED_TRACE(std::string(hammer ? "hammer mode, " : "normal mode, ") + point.name);
            startWithBoard(rows);
            finishDropIn();
            host->wait(0.4);
            if (hammer) {
                ASSERT_TRUE(host->tapNode("*/" + std::to_string(GameLayer::kTagToolsBar) + "/" +
                                          std::to_string(GameLayer::kTagHammerButton)));
                host->wait(0.3);
                ASSERT_EQ(layer()->toolMode(), rules::kHammerMode);
            }
            const int hammers = GameData::share()->item_01;
            const engine::Vec2 at = point.at(*layer());
            host->tap(at);
            host->tap(at);
            host->frames(1);
            EXPECT_EQ(layer()->board().tileCount(), 20);
            EXPECT_TRUE(layer()->board().selection().empty());
            EXPECT_EQ(GameData::share()->item_01, hammers);
            EXPECT_EQ(layer()->toolMode(), hammer ? rules::kHammerMode : rules::kNoTool);
            TearDown();
        }
    }
}

TEST_F(LevelEdgeTest, AStoredScoreNearTheTopOfIntHoldsThereThroughCountUpAndSavePoint) {
    struct Case {
        int saved;
        bool pauseWhileCounting;
    };
    for (const Case& c : {Case{INT_MAX - 5, false}, Case{INT_MAX - 5, true}, Case{INT_MAX, true}}) {
        SCOPED_TRACE(std::to_string(c.saved) + (c.pauseWhileCounting ? " paused" : ""));
        // The pair of 1s goes (20 points); the 2s fall onto row 0 and stay a move.
        std::vector<std::string> rows(8, "..........");
        rows.push_back("22........");
        rows.push_back("11........");
        startWithBoard(rows, 2, c.saved);
        finishDropIn();
        tapCell(0, 0);
        tapCell(0, 0);
        if (!c.pauseWhileCounting) host->wait(1.0);
        ASSERT_TRUE(layer()->isPlaying());
        layer()->menuCallbackPause(layer());
        ASSERT_TRUE(layer()->lastSavePointStored());
        EXPECT_EQ(GameData::share()->last_score, INT_MAX);
        host->wait(1.0);
        EXPECT_EQ(layer()->score(), INT_MAX);
        EXPECT_EQ(layer()->pendingScore(), 0);
        TearDown();
    }
}
