// The tools on the real play screen: the bar and its counts, the two panels and the tool
// modes they arm, the hammer's 100 points and collapse, the reshuffle keeping the board
// and the tiles in step (also through a save point and a continue) and ending the level
// when it leaves no pair, the coin count beside the coin, an empty stock and the coin
// button opening the shop, tools bought there showing at once, a use the store refuses,
// and the rewarded video reaching only the flow that asked for it.
#include <sqlite3.h>

#include <cstdlib>

#include "FakeJava.h"
#include "PlayFixture.h"
#include "bridge/BridgeState.h"
#include "bridge/RewardVideo.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/RecordingAudio.h"
#include "engine/Transitions.h"
#include "widgets/CCAlert.h"
#include "play/GameLayer.h"
#include "play/LayerBetweenMainAndGame.h"
#include "play/Star.h"
#include "progress/AchievementInfo.h"
#include "progress/ShopLayer.h"
#include "progress/ShopModel.h"
#include "rules/LevelEnd.h"
#include "rules/Tools.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/CoinCountCheck.h"
#include "support/NodeChildren.h"

namespace {

// Fifteen tiles: a stack of four in column 0, a lone tile in column 1, groups to play.
const std::vector<std::string> kBoard = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "1.........", "2.3.......", "3.3.44....", "12145551.."};

int storedInt(const char* key) { return sqliteDB::Share()->getIntegerForKey(key, -999); }

}  // namespace

class ToolsTest : public PlayFixture {
protected:
    void SetUp() override { resetPlatformState(); }
    void TearDown() override {
        PlayFixture::TearDown();
        resetPlatformState();
    }
    // Continues kBoard (or another) with this stock, and lets the bar slide in.
    void startWithStock(int hammers, int reshuffles, int coins, const std::vector<std::string>& board = kBoard,
                        int level = 0) {
        startWithBoard(board, level);
        GameData* data = GameData::share();
        data->item_01 = hammers;
        data->item_02 = reshuffles;
        data->coins = coins;
        data->Save();
        finishDropIn();
        host->wait(0.4);
    }
    engine::Node* bar() const { return layer()->getChildByTag(GameLayer::kTagToolsBar); }
    engine::Node* panel() const { return layer()->getChildByTag(GameLayer::kTagToolPanel); }
    ShopLayer* shop() const { return dynamic_cast<ShopLayer*>(layer()->getChildByTag(GameLayer::kTagShop)); }
    float barHeight() const { return (layer()->visibleSize().height - 1136) / 2 + 200; }
    void tapBarButton(int tag) {
        engine::Node* button = bar()->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << "no tool button " << tag;
        host->tap(host->worldPosition(button));
    }
    void tapCoins() { host->tap(host->worldPosition(layer()->coinCountLabel()->getParent())); }
    // A panel button by the handler it calls.
    engine::Node* panelButton(void (GameLayer::*handler)(engine::Ref*)) const {
        if (!panel()) return nullptr;
        for (engine::Node* child : panel()->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItem*>(child);
            if (item && item->getHandler() == static_cast<engine::SEL_MenuHandler>(handler)) return item;
        }
        return nullptr;
    }
    // The panel's explanation (a label inside its flipped background).
    engine::LabelBMFont* explanation() const {
        if (!panel()) return nullptr;
        for (engine::Node* child : panel()->getChildren())
            if (auto* label = firstChildOfType<engine::LabelBMFont>(child)) return label;
        return nullptr;
    }
    // The explanation's drawn span on the button row keeps clear of the panel's buttons.
    void expectExplanationClearOfButtons() {
        engine::LabelBMFont* label = explanation();
        ASSERT_NE(label, nullptr);
        const float half = label->getContentSize().width * label->getScaleX() / 2;
        const float x = host->worldPosition(label).x;
        if (engine::Node* cancel = panelButton(&GameLayer::menuCallbackCloseTool)) {
            EXPECT_GE(x - half, cancel->getBoundingBox().getMaxX());
        }
        if (engine::Node* confirm = panelButton(&GameLayer::menuCallbackReflash)) {
            EXPECT_LE(x + half, confirm->getBoundingBox().getMinX());
        }
        EXPECT_GE(x - half, 0.0f);
        EXPECT_LE(x + half, layer()->visibleSize().width);
    }
    std::vector<std::string> counts() const {
        return {layer()->hammerCountLabel()->getString(), layer()->reshuffleCountLabel()->getString(),
                layer()->coinCountLabel()->getString()};
    }
    // Every tile's type is its grid cell's, and every occupied cell has its tile.
    void expectGridAndTilesInStep() {
        const rules::Board& board = layer()->board();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const rules::TileState* tile = board.tileAt(r, c);
                EXPECT_EQ(tile != nullptr, board.colourAt(r, c) != 0) << r << "," << c;
                if (tile) {
                    EXPECT_EQ(tile->type, board.colourAt(r, c)) << r << "," << c;
                }
            }
    }
    int achievementValue(int id) const { return AchievementInfo::Share()->GetAchievement(id)->current; }
};

TEST_F(ToolsTest, TheBarSlidesUpBelowTheBoardWithTheThreeCounts) {
    startWithBoard(kBoard);
    GameData* data = GameData::share();
    data->item_01 = 4;
    data->item_02 = 7;
    data->coins = 23;
    data->Save();
    EXPECT_EQ(bar(), nullptr);  // not before the tiles have landed
    for (int i = 0; i < 400 && !layer()->isTouchEnabled(); ++i) host->frames(1);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(bar()->getPosition(), engine::Vec2(0, -200));
    host->wait(0.3);
    EXPECT_EQ(bar()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(counts(), (std::vector<std::string>{"4", "7", "23"}));
    // Buttons on the row 50 units below the board; the bar ends at the board's bottom.
    EXPECT_EQ(bar()->getChildByTag(GameLayer::kTagHammerButton)->getPosition(), engine::Vec2(80, 150));
    EXPECT_EQ(bar()->getChildByTag(GameLayer::kTagReshuffleButton)->getPosition(), engine::Vec2(200, 150));
    EXPECT_EQ(layer()->coinCountLabel()->getParent()->getPosition(), engine::Vec2(640 - 90, 150));
    engine::Node* wood = bar()->getChildren().at(0);
    EXPECT_EQ(wood->getBoundingBox().getMaxY(), layer()->boardOrigin().y);
    EXPECT_FALSE(static_cast<engine::MenuItem*>(wood)->isEnabled());
    // "ON_UPDATE_TOOLS" refreshes them.
    data->coins = 99;
    engine::NotificationCenter::getInstance()->postNotification("ON_UPDATE_TOOLS");
    EXPECT_EQ(counts()[2], "99");
}

TEST_F(ToolsTest, TheHammerTakesOneTileForAHundredPointsAndCollapses) {
    struct Case {
        const char* name;
        rules::Cell cell;
        std::vector<std::string> after;  // the board afterwards, top row first
    };
    const std::vector<Case> cases = {
        // The tiles above fall by one.
        {"below a stack", {1, 0},
         {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
          "1.3.......", "2.3.44....", "12145551.."}},
        // The only tile of its column: the columns to the right close up.
        {"alone in its column", {0, 1},
         {"..........", "..........", "..........", "..........", "..........", "..........", "1.........",
          "23........", "33.44.....", "1145551..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWithStock(2, 0, 0);
        const int counted = achievementValue(2);
        tapBarButton(GameLayer::kTagHammerButton);
        ASSERT_EQ(layer()->toolMode(), rules::kHammerMode);
        host->wait(0.3);
        host->audio()->clear();
        tapCell(c.cell.row, c.cell.column);

        EXPECT_EQ(layer()->pendingScore(), 100);
        EXPECT_EQ(layer()->lastRemovalCell(), c.cell);  // the points label starts there
        EXPECT_EQ(layer()->board().grid(), gridFrom(c.after));
        EXPECT_EQ(layer()->board().tileCount(), 14);
        EXPECT_EQ(layer()->toolMode(), rules::kNoTool);
        EXPECT_TRUE(layer()->isPlaying());  // no no-move test after a hammer
        EXPECT_EQ(effects("sound/pop03.mp3"), 1);
        // One piece and one count, both in the file.
        EXPECT_EQ(GameData::share()->item_01, 1);
        EXPECT_EQ(storedInt("item_01"), 1);
        EXPECT_EQ(achievementValue(2), counted + 1);
        EXPECT_EQ(storedInt("ACHI_02_currect"), counted + 1);
        EXPECT_EQ(layer()->hammerCountLabel()->getString(), "1");
        // No praise and no group label.
        EXPECT_EQ(layer()->groupLabel(), nullptr);
        host->wait(1.0);
        EXPECT_EQ(tilesOnScreen(), 14);
        expectGridAndTilesInStep();
        for (int r = 0; r < 10; ++r)
            for (int col = 0; col < 10; ++col)
                if (Star* star = tile(r, col)) {
                    EXPECT_EQ(star->getPosition(), cellCentre(r, col)) << r << "," << col;
                }
        // The count-up takes the 100 points.
        EXPECT_EQ(layer()->score(), 100);
        EXPECT_EQ(bar()->getPosition(), engine::Vec2(0, 0));
        EXPECT_EQ(panel(), nullptr);
        TearDown();
    }
}

TEST_F(ToolsTest, ThePanelsArmTheirToolsAndCancelDisarms) {
    startWithStock(1, 1, 0);
    const float b = barHeight();

    // The hammer panel: "tool1" and a cancel button; the bar goes down out of view.
    tapCell(1, 2);  // a selection the panel drops
    ASSERT_EQ(layer()->board().selection().size(), 2u);
    tapBarButton(GameLayer::kTagHammerButton);
    EXPECT_EQ(layer()->toolMode(), rules::kHammerMode);
    EXPECT_TRUE(layer()->board().selection().empty());
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getPosition(), engine::Vec2(0, -b));
    host->wait(0.2);
    EXPECT_EQ(panel()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(bar()->getPosition(), engine::Vec2(0, -b));
    ASSERT_NE(explanation(), nullptr);
    EXPECT_EQ(explanation()->getString(), "Tap a block to smash it");
    // Upright, on the button row.
    EXPECT_EQ(host->worldPosition(explanation()), engine::Vec2(320 + 40, 150));
    expectExplanationClearOfButtons();
    EXPECT_NE(panelButton(&GameLayer::menuCallbackCloseTool), nullptr);
    EXPECT_EQ(panelButton(&GameLayer::menuCallbackReflash), nullptr);

    host->tap(host->worldPosition(panelButton(&GameLayer::menuCallbackCloseTool)));
    EXPECT_EQ(layer()->toolMode(), rules::kNoTool);
    host->wait(0.2);
    EXPECT_EQ(bar()->getPosition(), engine::Vec2(0, 0));
    host->frames(1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(childrenOfType<engine::Menu>(layer()).size(), 2u);  // top menu and bar only
    EXPECT_EQ(GameData::share()->item_01, 1);  // nothing used

    // The reshuffle panel: "tool2", cancel and confirm.
    tapBarButton(GameLayer::kTagReshuffleButton);
    EXPECT_EQ(layer()->toolMode(), rules::kReshuffleMode);
    host->wait(0.2);
    EXPECT_EQ(explanation()->getString(), "Give every block a new colour?");
    EXPECT_LE(explanation()->getContentSize().width * explanation()->getScaleX(), 400.01f);
    EXPECT_EQ(host->worldPosition(explanation()), engine::Vec2(320, 150));
    expectExplanationClearOfButtons();
    ASSERT_NE(panelButton(&GameLayer::menuCallbackReflash), nullptr);
    EXPECT_EQ(panelButton(&GameLayer::menuCallbackReflash)->getPosition(), engine::Vec2(640 - 80, 150));

    // A tap on the board closes the panel and selects the tapped group in the same tap.
    tapCell(1, 2);
    EXPECT_EQ(layer()->toolMode(), rules::kNoTool);
    EXPECT_EQ(layer()->board().selection().size(), 2u);
    host->wait(0.3);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(bar()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(GameData::share()->item_02, 1);
    // And the second tap removes it as usual.
    tapCell(1, 2);
    EXPECT_EQ(layer()->pendingScore(), 20);
}

TEST_F(ToolsTest, TheReshuffleKeepsBoardAndTilesInStepThroughASaveAndAContinue) {
    startWithStock(0, 2, 0);
    const int counted = achievementValue(3);
    tapBarButton(GameLayer::kTagReshuffleButton);
    host->wait(0.2);
    host->audio()->clear();
    host->tap(host->worldPosition(panelButton(&GameLayer::menuCallbackReflash)));
    EXPECT_EQ(effects("sound/click.mp3"), 1);
    EXPECT_FALSE(layer()->isTouchEnabled());
    EXPECT_EQ(storedInt("item_02"), 1);
    EXPECT_EQ(storedInt("ACHI_03_currect"), counted + 1);
    // The board holds the new colours at once; a tap while the tiles spin does nothing.
    expectGridAndTilesInStep();
    tapCell(0, 0);
    EXPECT_TRUE(layer()->board().selection().empty());

    // Shrunk to nothing, each tile shows its new colour with the icon in its middle.
    host->wait(0.5);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (Star* star = tile(r, c)) {
                ASSERT_NE(star->icon(), nullptr);
                EXPECT_EQ(star->icon()->getPosition(), engine::Vec2(32, 32)) << r << "," << c;
                EXPECT_GE(star->type, 1);
                EXPECT_LE(star->type, 5);
            }
    EXPECT_EQ(layer()->toolMode(), rules::kReshuffleMode);
    host->wait(0.5);
    EXPECT_TRUE(layer()->isTouchEnabled());
    EXPECT_EQ(layer()->toolMode(), rules::kNoTool);
    EXPECT_EQ(layer()->board().tileCount(), 15);
    expectGridAndTilesInStep();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (Star* star = tile(r, c)) {
                EXPECT_FLOAT_EQ(star->getScale(), 1.0f);
            }
    EXPECT_EQ(layer()->reshuffleCountLabel()->getString(), "1");

    // The save point keeps the reshuffled board; continuing shows the same colours.
    layer()->menuCallbackPause(layer());
    ASSERT_TRUE(layer()->lastSavePointStored());
    const rules::Grid reshuffled = layer()->board().grid();
    SceneManager manager;
    manager.goToGameScene(0, false);
    host->frames(1);
    finishDropIn();
    EXPECT_EQ(layer()->board().grid(), reshuffled);
    expectGridAndTilesInStep();
    EXPECT_EQ(layer()->reshuffleCountLabel()->getString(), "1");
}

TEST_F(ToolsTest, ASaveWhileTheTilesSpinKeepsTheBoardThatWasPaidFor) {
    startWithStock(0, 1, 0);
    tapBarButton(GameLayer::kTagReshuffleButton);
    host->wait(0.2);
    host->tap(host->worldPosition(panelButton(&GameLayer::menuCallbackReflash)));
    host->frames(10);
    // The app goes to the background in the middle of the spin.
    engine::NotificationCenter::getInstance()->postNotification("APP_ENTER_BACKGROUND");
    ASSERT_TRUE(layer()->lastSavePointStored());
    const rules::Grid paid = layer()->board().grid();
    host->wait(1.0);
    EXPECT_EQ(layer()->board().grid(), paid);
    SceneManager manager;
    manager.goToGameScene(0, false);
    host->frames(1);
    EXPECT_EQ(layer()->board().grid(), paid);
}

TEST_F(ToolsTest, AnEmptyStockAndTheCoinButtonOpenTheShop) {
    FakeJava java;  // the shop asks the Java side for its video every frame
    java.addMethod("onCB_HasReward", "()I");
    java.addMethod("onCB_RewardStatus", "()I");
    for (const int tag : {GameLayer::kTagHammerButton, GameLayer::kTagReshuffleButton, 0}) {
        SCOPED_TRACE(tag);
        startWithStock(0, 0, 5);
        host->audio()->clear();
        if (tag) {
            tapBarButton(tag);
        } else {
            tapCoins();
        }
        ASSERT_NE(shop(), nullptr);
        EXPECT_EQ(shop()->getZOrder(), GameLayer::kZShop);
        EXPECT_EQ(layer()->toolMode(), rules::kNoTool);
        EXPECT_EQ(panel(), nullptr);
        EXPECT_GE(effects("sound/select.mp3"), 1);
        // The pause dialog cannot open over the shop; the board takes no tap through it.
        host->wait(0.4);
        layer()->keyBackClicked();
        EXPECT_EQ(layer()->getChildByTag(GameLayer::kTagPauseDialog), nullptr);
        tapCell(1, 0);
        EXPECT_TRUE(layer()->board().selection().empty());
        TearDown();
    }
}

TEST_F(ToolsTest, ToolsBoughtInTheShopShowOnTheBarAtOnce) {
    FakeJava java;
    java.addMethod("onCB_HasReward", "()I");
    java.addMethod("onCB_RewardStatus", "()I");
    startWithStock(0, 0, 40);
    tapCoins();
    host->wait(0.4);
    auto* menu = shop()->getChildByTag(ShopLayer::kTagMenu);
    engine::Node* hammerRow = menu->getChildByTag(shop::kHammerRow + 1);
    engine::Node* reshuffleRow = menu->getChildByTag(shop::kReshuffleRow + 1);
    host->frames(1);
    host->tap(host->worldPosition(hammerRow));
    EXPECT_EQ(counts(), (std::vector<std::string>{"3", "0", "25"}));
    host->tap(host->worldPosition(reshuffleRow));
    EXPECT_EQ(counts(), (std::vector<std::string>{"3", "3", "7"}));
    EXPECT_EQ(storedInt("item_01"), 3);
    EXPECT_EQ(storedInt("item_02"), 3);
    EXPECT_EQ(storedInt("coins"), 7);
    // Closed, the shop slides away; the tools now arm.
    host->tap(host->worldPosition(menu->getChildByTag(ShopLayer::kTagClose)));
    host->wait(0.4);
    EXPECT_EQ(shop(), nullptr);
    tapBarButton(GameLayer::kTagHammerButton);
    EXPECT_EQ(layer()->toolMode(), rules::kHammerMode);
}

TEST_F(ToolsTest, AUseTheStoreRefusesDoesNotHappen) {
    startWithStock(2, 2, 0);
    const int counted = achievementValue(2);
    const rules::Grid before = layer()->board().grid();
    // The store refuses the achievement's count, the last write of the hammer's use.
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "UserData.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "create trigger refuse_count before insert on valDB when new.val_name = 'ACHI_02_currect' "
                           "begin select raise(abort, 'disk full'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    tapBarButton(GameLayer::kTagHammerButton);
    tapCell(0, 0);
    ASSERT_EQ(sqlite3_exec(other, "drop trigger refuse_count", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_EQ(layer()->board().grid(), before);
    EXPECT_EQ(layer()->pendingScore(), 0);
    EXPECT_EQ(layer()->toolMode(), rules::kNoTool);
    EXPECT_EQ(GameData::share()->item_01, 2);
    EXPECT_EQ(storedInt("item_01"), 2);
    EXPECT_EQ(achievementValue(2), counted);
    // A later save of the record stores no piece without its count.
    GameData::share()->Save();
    EXPECT_EQ(storedInt("item_01"), 2);

    // The next use goes through whole.
    tapBarButton(GameLayer::kTagHammerButton);
    tapCell(0, 0);
    EXPECT_EQ(layer()->pendingScore(), 100);
    EXPECT_EQ(storedInt("item_01"), 1);
    EXPECT_EQ(storedInt("ACHI_02_currect"), counted + 1);
}

TEST_F(ToolsTest, TheLevelEndSlidesTheBarAwayForGood) {
    // Removing the pair leaves no move.
    startWithStock(1, 1, 1,
                   {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "3312......"});
    tapCell(0, 0);
    tapCell(0, 0);
    ASSERT_FALSE(layer()->isPlaying());
    for (int i = 0; i < 30 && bar(); ++i) host->frames(1);
    EXPECT_EQ(bar(), nullptr);  // off tag 1 at the first clearing tick
    EXPECT_EQ(layer()->hammerCountLabel(), nullptr);
    // A balance change now writes nothing.
    engine::NotificationCenter::getInstance()->postNotification("ON_UPDATE_TOOLS");
    host->wait(0.6);
    const float b = barHeight();
    for (engine::Menu* menu : childrenOfType<engine::Menu>(layer())) EXPECT_NE(menu->getPositionY(), -b);
    EXPECT_EQ(childrenOfType<engine::Menu>(layer()).size(), 1u);  // only the top menu is left
    engine::NotificationCenter::getInstance()->postNotification("ON_UPDATE_TOOLS");
}

// The play screen's coin count, like the menu's, sits beside the coin and shrinks only as
// far as the room there asks.
TEST_F(ToolsTest, TheCoinCountStaysClearOfTheCoin) {
    for (const engine::Vec2 window : {engine::Vec2(640, 1136), engine::Vec2(1080, 2340)}) {
        SCOPED_TRACE(std::to_string(window.x) + " x " + std::to_string(window.y));
        startWithBoard(kBoard, 0, 0, static_cast<int>(window.x), static_cast<int>(window.y));
        GameData::share()->coins = 0;
        finishDropIn();
        host->wait(0.4);
        engine::LabelBMFont* count = layer()->coinCountLabel();
        ASSERT_NE(count, nullptr);
        engine::NotificationCenter::getInstance()->postNotification("ON_UPDATE_TOOLS");
        const float fullHeight = coincount::worldBox(count).size.height;
        for (const int coins : coincount::counts()) {
            GameData::share()->coins = coins;
            engine::NotificationCenter::getInstance()->postNotification("ON_UPDATE_TOOLS");
            coincount::expectClearOfTheCoin(count, bar()->getChildByTag(GameLayer::kTagReshuffleButton), coins,
                                            window.x, fullHeight);
        }
        host->frames(1);
        EXPECT_TRUE(host->screenshot("play_coins_max_" + std::to_string(static_cast<int>(window.y)) + ".png"));
        TearDown();
    }
}

// A reshuffle is a move: once its tiles have their new colours the same no-move test runs
// as after a tap, so a board left without a pair ends the level with no further tap.
TEST_F(ToolsTest, AReshuffleThatLeavesNoPairEndsTheLevel) {
    // A seed whose first two draws give the pair these colours (differ: no pair is left).
    auto seedWhereDraws = [](bool differ) {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            const int first = rules::drawReshuffleType();
            if ((first != rules::drawReshuffleType()) == differ) return seed;
        }
    };
    struct Case {
        const char* name;
        bool apart;
    };
    for (const Case c : {Case{"recoloured apart: no pair is left", true}, Case{"recoloured alike: one pair", false}}) {
        SCOPED_TRACE(c.name);
        startWithStock(0, 1, 0, {"..........", "..........", "..........", "..........", "..........", "..........",
                                 "..........", "..........", "..........", "11........"});
        tapBarButton(GameLayer::kTagReshuffleButton);
        host->wait(0.2);
        std::srand(seedWhereDraws(c.apart));
        host->tap(host->worldPosition(panelButton(&GameLayer::menuCallbackReflash)));
        ASSERT_EQ(layer()->board().colourAt(0, 0) != layer()->board().colourAt(0, 1), c.apart);
        EXPECT_EQ(storedInt("item_02"), 0);
        host->wait(1.1);  // the tiles have spun and the panel has closed
        EXPECT_EQ(layer()->toolMode(), rules::kNoTool);
        if (c.apart) {
            EXPECT_FALSE(layer()->isPlaying());
            EXPECT_FALSE(layer()->isTouchEnabled());
            ASSERT_TRUE(waitForResult(10));
            EXPECT_EQ(layer()->score(), rules::leftoverBonus(2));
        } else {
            EXPECT_TRUE(layer()->isPlaying());
            EXPECT_TRUE(layer()->isTouchEnabled());
            EXPECT_FALSE(waitForResult(3));
        }
        TearDown();
    }
}

// ---- the rewarded video goes to the flow that asked for it ----

class ToolsVideoTest : public ToolsTest {
protected:
    void startJava() {
        java = std::make_unique<FakeJava>();
        java->addMethod("onCB_HasReward", "()I");
        java->addMethod("onCB_ShowReward", "()V");
        java->addMethod("onCB_RewardStatus", "()I");
        java->addMethod("onReportScore", "(ILjava/lang/String;I)V");
        java->intAnswers["onCB_HasReward"] = 1;  // a video is ready
        java->intAnswers["onCB_RewardStatus"] = 0;
    }
    void status(int s) { java->intAnswers["onCB_RewardStatus"] = s; }
    // The free coin row of the shop over the play screen.
    void askForACoin() {
        tapCoins();
        host->wait(0.4);
        host->frames(1);
        engine::Node* menu = shop()->getChildByTag(ShopLayer::kTagMenu);
        host->tap(host->worldPosition(menu->getChildByTag(shop::kFreeCoinRow + 1)));
        ASSERT_TRUE(RewardVideo::Waiting(RewardAsker::Shop));
    }
    void closeShop() {
        host->tap(host->worldPosition(shop()->getChildByTag(ShopLayer::kTagMenu)->getChildByTag(ShopLayer::kTagClose)));
        host->wait(0.4);
        ASSERT_EQ(shop(), nullptr);
    }
    // Ends the level (level index 1: the pair's 20 and the bonus fail it), then taps
    // the replay button and the alert's OK.
    void failAndAskForAReplay() {
        tapCell(0, 0);
        tapCell(0, 0);
        ASSERT_TRUE(waitForResult());
        engine::Node* replay = nullptr;
        for (engine::Node* child : topMenu()->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItem*>(child);
            if (item && item->getHandler() == static_cast<engine::SEL_MenuHandler>(&GameLayer::menuCallbackReplay))
                replay = item;
        }
        ASSERT_NE(replay, nullptr);
        bridge::RewardVideoClock().store(0);  // more than 30 s since the coin's video
        host->tap(host->worldPosition(replay));
        auto* alert = dynamic_cast<CCAlert*>(layer()->getChildByTag(GameLayer::kTagReplayAlert));
        ASSERT_NE(alert, nullptr);
        host->wait(0.5);
        java->calls.clear();
        host->tap(host->worldPosition(alert->GetMenu()->getChildByTag(CCAlert::kButtonOk)));
        ASSERT_FALSE(java->calls.empty());
        ASSERT_EQ(java->calls.front(), "onCB_ShowReward()");
    }
    const std::vector<std::string> kPair = {"..........", "..........", "..........", "..........", "..........",
                                            "..........", "..........", "..........", "..........", "33........"};
    std::unique_ptr<FakeJava> java;
};

TEST_F(ToolsVideoTest, AFreeCoinNeverStartsAReplay) {
    startJava();
    startWithStock(0, 0, 10, kPair, 1);
    askForACoin();
    closeShop();
    failAndAskForAReplay();
    // Whatever the order the two flows ask in, the end of the video asked for last goes
    // to its asker: here the coin's video is asked for again while the replay waits, and
    // its end is reported (once) to the replay's poll, which must not replay the level.
    auto* manager = static_cast<SceneManager*>(layer()->getSceneManager());
    RewardVideo::Show(RewardAsker::Shop);
    status(1);
    host->frames(1);
    status(0);
    host->frames(10);
    EXPECT_EQ(host->runningScene(), manager->gameScene());
    ASSERT_NE(layer(), nullptr);
    EXPECT_TRUE(layer()->isLevelEnded());
    // The coin is kept for the shop, which collects it when it next polls.
    EXPECT_EQ(RewardVideo::Take(RewardAsker::Shop), RewardResult::Watched);
    EXPECT_EQ(RewardVideo::Take(RewardAsker::Shop), RewardResult::None);
}

TEST_F(ToolsVideoTest, AReplayVideoNeverPaysACoin) {
    startJava();
    startWithStock(0, 0, 10, kPair, 1);
    askForACoin();
    closeShop();  // the coin's video was never reported
    failAndAskForAReplay();
    // The replay's video was watched; the Java side goes on answering "watched" (a second
    // reader of the one status must not take it for its own).
    status(1);
    host->frames(2);
    host->wait(1.3 + 3.5);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->level(), 1);
    finishDropIn();
    // The next shop sees the Java side still reporting "watched": no coin for it.
    tapCoins();
    host->wait(0.5);
    EXPECT_EQ(GameData::share()->coins, 10);
    EXPECT_EQ(sqliteDB::Share()->getIntegerForKey("coins", -1), 10);
    EXPECT_EQ(layer()->coinCountLabel()->getString(), "10");
}
