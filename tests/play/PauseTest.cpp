// The pause dialog: what opens it (button, back key, background), the save point it
// writes as one batch, its modal touch routing, Continue, Menu and the sound toggle.
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include "FakeJava.h"
#include "PlayFixture.h"
#include "bridge/BridgeState.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Transitions.h"
#include "engine/Menu.h"
#include "engine/RecordingAudio.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"
#include "support/TempDir.h"
#include "util/SoundHelpers.h"

namespace {

const std::vector<std::string> kBoard = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "33........", "22......44", "11......55"};

// What a second connection reads from the game's file: the committed state only.
struct Stored {
    bool haveMap = false;
    int currMap = -1, lastScore = -1, levelScore = -1;
    std::vector<int> board;  // the 100 cells, or empty when none is stored
    std::vector<int> icons;
};

Stored readStored(const std::string& dir) {
    sqliteDB reader((dir + "UserData.db").c_str());
    Stored s;
    s.haveMap = reader.getBoolForKey("have_map", false);
    s.currMap = reader.getIntegerForKey("curr_map", -1);
    s.lastScore = reader.getIntegerForKey("last_score", -1);
    s.levelScore = reader.getIntegerForKey("level_score", -1);
    int count = 0;
    void* bytes = reader.getBlobForKey("MapData", count);
    for (int i = 0; i < count; ++i) s.board.push_back(static_cast<signed char*>(bytes)[i]);
    std::free(bytes);
    for (int i = 0; i < 12; ++i) s.icons.push_back(reader.getIntegerForKey(("icon_" + std::to_string(i)).c_str(), -1));
    return s;
}

std::vector<int> cellsOf(const rules::Grid& grid) {
    std::vector<int> cells;
    for (const auto& row : grid)
        for (int cell : row) cells.push_back(cell);
    return cells;
}

}  // namespace

class PauseTest : public PlayFixture {
protected:
    DialogLayer* dialog() const {
        return dynamic_cast<DialogLayer*>(layer()->getChildByTag(GameLayer::kTagPauseDialog));
    }
    engine::Node* dialogItem(int tag) const { return dialog()->menu()->getChildByTag(tag); }
    engine::Node* continueItem() const { return dialog()->menu()->getChildren().at(0); }
    std::string dir() const { return engine::FileUtils::getInstance()->getWritablePath(); }
    // Level 2 of kBoard at 5000: a save point stored (read back into `first`), Continue,
    // and a 20-point move, so a later save point would store something else.
    void storeFirstSavePointThenMove(Stored& first) {
        startWithBoard(kBoard, 2, 5000);
        finishDropIn();
        layer()->menuCallbackPause(layer());
        ASSERT_TRUE(layer()->lastSavePointStored());
        first = readStored(dir());
        host->tap(host->worldPosition(continueItem()));
        host->wait(0.6);
        tapCell(0, 0);
        tapCell(0, 0);
        host->wait(0.5);
    }
};

TEST_F(PauseTest, EveryOpeningIsOneSavePointOfBoardLevelScoresAndIcons) {
    startWithBoard(kBoard, 3, 7000);
    finishDropIn();
    GameLayer* game = layer();
    tapCell(0, 0);
    tapCell(0, 0);  // 20 points
    host->wait(0.5);
    ASSERT_EQ(game->score(), 7020);
    EXPECT_FALSE(readStored(dir()).haveMap);  // the restore used the saved board up

    host->audio()->clear();
    // The button, the back key and the background notification in one frame: one dialog.
    ASSERT_TRUE(host->tapNode("*/0/" + std::to_string(GameLayer::kTagPauseButton)));
    host->back();
    engine::NotificationCenter::getInstance()->postNotification("APP_ENTER_BACKGROUND");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getZOrder(), GameLayer::kZPauseDialog);
    EXPECT_EQ(childrenOfType<DialogLayer>(game).size(), 1u);
    EXPECT_EQ(effects("sound/select.mp3"), 1);
    EXPECT_TRUE(game->lastSavePointStored());

    const Stored stored = readStored(dir());
    EXPECT_TRUE(stored.haveMap);
    EXPECT_EQ(stored.currMap, 3);
    EXPECT_EQ(stored.lastScore, 7020);
    EXPECT_EQ(stored.levelScore, 20);
    EXPECT_EQ(stored.board, cellsOf(game->board().grid()));
    std::vector<int> icons(game->board().icons().begin(), game->board().icons().end());
    EXPECT_EQ(stored.icons, icons);
    // The veil covers the window.
    EXPECT_EQ(dialog()->getContentSize(), engine::Director::getInstance()->getWinSize());
    EXPECT_EQ(dialog()->getOpacity(), 125);
}

TEST_F(PauseTest, APauseDuringTheCountUpSavesThePointsStillCounting) {
    TempDir files;
    ASSERT_FALSE(files.path().empty());
    writableDir = files.path() + "/";
    startWithBoard(kBoard, 3, 7000);
    finishDropIn();
    GameLayer* game = layer();
    tapCell(0, 0);
    tapCell(0, 0);  // 20 points, handed to the count-up
    ASSERT_GT(game->pendingScore(), 0) << "the count-up has not finished yet";
    host->back();
    ASSERT_NE(dialog(), nullptr);
    const Stored stored = readStored(dir());
    EXPECT_EQ(stored.lastScore, 7020);
    EXPECT_EQ(stored.levelScore, 20);

    // A process that dies at the dialog continues with every point the board gave.
    TearDown();
    startGame();
    SceneManager manager;
    manager.goToGameScene(GameData::share()->curr_map, false);
    host->frames(1);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->score(), 7020);
    EXPECT_EQ(layer()->levelScore(), 20);
}

TEST_F(PauseTest, ContinueSlidesTheDialogAwayOnceAndKeepsTheSave) {
    startWithBoard(kBoard);
    finishDropIn();
    layer()->keyBackClicked();
    ASSERT_NE(dialog(), nullptr);
    engine::WeakPtr<DialogLayer> open(dialog());
    host->audio()->clear();
    host->tap(host->worldPosition(continueItem()));
    host->frames(6);
    // A second press during the slide sounds again but the dialog goes once, 0.5 s after the first.
    host->tap(host->worldPosition(continueItem()));
    EXPECT_EQ(effects("sound/select.mp3"), 2);
    host->frames(23);
    EXPECT_NE(open.get(), nullptr);
    EXPECT_NE(open->getParent(), nullptr);
    host->frames(2);
    EXPECT_EQ(layer()->getChildByTag(GameLayer::kTagPauseDialog), nullptr);
    EXPECT_TRUE(GameData::share()->have_map);
    EXPECT_TRUE(readStored(dir()).haveMap);
    // Play goes on.
    tapCell(0, 0);
    EXPECT_EQ(layer()->board().selection().size(), 2u);
}

TEST_F(PauseTest, TouchesGoToTheDialogsMenuOnlyAndACancelledPressFiresNothing) {
    startWithBoard(kBoard);
    finishDropIn();
    layer()->menuCallbackPause(layer());
    ASSERT_NE(dialog(), nullptr);
    // A tap on the veil over the board selects nothing.
    tapCell(0, 0);
    EXPECT_TRUE(layer()->board().selection().empty());
    // A press on Continue that the system cancels leaves the dialog open and ready.
    const engine::Vec2 at = host->worldPosition(continueItem());
    host->audio()->clear();
    host->touchDown(at.x, at.y);
    host->touchCancel(at.x, at.y);
    host->wait(1.0);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(effects("sound/select.mp3"), 0);
    host->tap(at);
    EXPECT_EQ(effects("sound/select.mp3"), 1);
    // While the dialog is up the back key and the background open nothing more.
    layer()->keyBackClicked();
    EXPECT_EQ(childrenOfType<DialogLayer>(layer()).size(), 1u);
}

TEST_F(PauseTest, SoundToggleSwitchesPicturesVolumesAndTheStoredSwitch) {
    startWithBoard(kBoard);
    finishDropIn();
    layer()->menuCallbackPause(layer());
    engine::Node* on = dialogItem(DialogLayer::kTagSoundOn);
    engine::Node* off = dialogItem(DialogLayer::kTagSoundOff);
    ASSERT_TRUE(on && off);
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());
    EXPECT_FLOAT_EQ(on->getScale(), 1.6f);
    host->audio()->clear();
    host->tap(host->worldPosition(on));
    EXPECT_FLOAT_EQ(GetMusVol(), 0.0f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 0.0f);
    EXPECT_TRUE(off->isVisible());
    EXPECT_FALSE(on->isVisible());
    EXPECT_FALSE(sqliteDB((dir() + "UserData.db").c_str()).getBoolForKey("sfx_switch", true));
    host->tap(host->worldPosition(off));
    EXPECT_FLOAT_EQ(GetMusVol(), 0.5f);
    EXPECT_FLOAT_EQ(GetSfxVol(), 1.0f);
    EXPECT_TRUE(on->isVisible());
    EXPECT_TRUE(sqliteDB((dir() + "UserData.db").c_str()).getBoolForKey("sfx_switch", false));
    EXPECT_EQ(effects("sound/click.mp3") + effects("sound/select.mp3"), 0);  // the toggle makes no click
}

TEST_F(PauseTest, MenuLeavesForTheMainSceneWithoutWritingMore) {
    startWithBoard(kBoard);
    finishDropIn();
    layer()->menuCallbackPause(layer());
    auto* manager = static_cast<SceneManager*>(layer()->getSceneManager());
    ASSERT_NE(manager, nullptr);
    const Stored before = readStored(dir());
    host->tap(host->worldPosition(dialog()->menu()->getChildren().at(1)));
    host->frames(1);
    EXPECT_NE(dynamic_cast<engine::TransitionCrossFade*>(host->runningScene()), nullptr);
    const Stored after = readStored(dir());
    EXPECT_EQ(after.board, before.board);
    EXPECT_TRUE(after.haveMap);
}

TEST_F(PauseTest, ASavePointTheStoreRefusesLeavesThePreviousOneWhole) {
    // A first save point, stored; then Continue and a move, so the next one differs.
    Stored first;
    storeFirstSavePointThenMove(first);
    if (HasFatalFailure()) return;

    // Another connection holds the write lock: the store cannot begin the batch.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir() + "UserData.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    layer()->menuCallbackPause(layer());
    EXPECT_FALSE(layer()->lastSavePointStored());
    ASSERT_NE(dialog(), nullptr);  // the pause itself still happens
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(GameData::share()->last_score, first.lastScore);
    EXPECT_EQ(GameData::share()->level_score, first.levelScore);

    // The disk is full: every write that would grow a file fails, so the commit does.
    host->tap(host->worldPosition(continueItem()));
    host->wait(0.6);
    tapCell(0, 0);
    tapCell(0, 0);
    host->wait(0.5);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit tiny = saved;
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
    layer()->menuCallbackPause(layer());
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(layer()->lastSavePointStored());
    EXPECT_EQ(GameData::share()->last_score, first.lastScore);

    const Stored now = readStored(dir());
    EXPECT_EQ(now.board, first.board);
    EXPECT_EQ(now.lastScore, first.lastScore);
    EXPECT_EQ(now.levelScore, first.levelScore);
    EXPECT_TRUE(now.haveMap);
    // A later save of the record (the sound toggle) still matches the stored board.
    host->tap(host->worldPosition(dialogItem(DialogLayer::kTagSoundOn)));
    const Stored later = readStored(dir());
    EXPECT_EQ(later.lastScore, first.lastScore);
    EXPECT_EQ(later.board, first.board);
}

TEST_F(PauseTest, WithoutAnEarlierSaveAFailedSavePointLeavesNoFlagOverAStaleBoard) {
    startWithBoard(kBoard);  // the restore clears have_map
    finishDropIn();
    ASSERT_FALSE(GameData::share()->have_map);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir() + "UserData.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    layer()->menuCallbackPause(layer());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_FALSE(GameData::share()->have_map);
    host->tap(host->worldPosition(dialogItem(DialogLayer::kTagSoundOn)));  // saves the record
    EXPECT_FALSE(readStored(dir()).haveMap);
}

TEST_F(PauseTest, NoPauseOnceTheLevelEndSettles) {
    // One pair and nothing else: the removal empties the board.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "..........", "11........"});
    finishDropIn();
    tapCell(0, 0);
    tapCell(0, 0);
    for (int i = 0; i < 60 && !layer()->isLeftoverDone(); ++i) host->frames(1);
    ASSERT_TRUE(layer()->isLeftoverDone());
    layer()->keyBackClicked();
    engine::NotificationCenter::getInstance()->postNotification("APP_ENTER_BACKGROUND");
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(PauseTest, NoPauseDuringTheClearingAndTheResultStillComes) {
    // Three leftovers: the clearing takes a few ticks; the level is decided already.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "33........", "121......."});
    finishDropIn();
    tapCell(1, 0);
    tapCell(1, 0);
    for (int i = 0; i < 60 && layer()->board().tileCount() == 3; ++i) host->frames(1);
    ASSERT_EQ(layer()->board().tileCount(), 2);  // the first clearing tick
    layer()->keyBackClicked();
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(waitForResult());
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(PauseTest, AGameLeftAtThePauseDialogContinuesWithItsBoardIconsLevelAndScores) {
    TempDir files;
    ASSERT_FALSE(files.path().empty());
    writableDir = files.path() + "/";
    startWithBoard(kBoard, 3, 7000);
    finishDropIn();
    tapCell(0, 0);
    tapCell(0, 0);
    host->wait(0.5);
    rules::IconAssignment icons = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    layer()->board().icons() = icons;
    layer()->keyBackClicked();
    const rules::Grid grid = layer()->board().grid();
    ASSERT_TRUE(layer()->lastSavePointStored());

    // The process ends here (quit or killed: the save point is committed already) and a
    // new one starts on the same files; the main menu's Continue asks for the saved level.
    TearDown();
    startGame();
    GameData* data = GameData::share();
    ASSERT_TRUE(data->have_map);
    ASSERT_EQ(data->curr_map, 3);
    SceneManager manager;
    manager.goToGameScene(data->curr_map, false);
    host->frames(1);
    ASSERT_NE(layer(), nullptr);
    EXPECT_EQ(layer()->level(), 3);
    EXPECT_EQ(layer()->board().grid(), grid);
    EXPECT_EQ(layer()->board().icons(), icons);
    EXPECT_EQ(layer()->score(), 7020);
    EXPECT_EQ(layer()->levelScore(), 20);
    // Continued once.
    EXPECT_FALSE(data->have_map);
}

TEST_F(PauseTest, HalfASecondAfterOpeningTheDialogAsksForAnInterstitial) {
    FakeJava java;
    java.addMethod("onCB_HasCache", "()I");
    java.addMethod("onCB_Show", "()V");
    java.intAnswer = 1;  // one is cached
    bridge::ResetState();
    startWithBoard(kBoard);
    finishDropIn();
    java.calls.clear();
    layer()->menuCallbackPause(layer());
    host->frames(29);
    EXPECT_TRUE(java.calls.empty());
    host->frames(1);
    EXPECT_EQ(java.calls, (std::vector<std::string>{"onCB_HasCache()", "onCB_Show()"}));
    // A second pause within 120 s shows none.
    host->tap(host->worldPosition(continueItem()));
    host->wait(0.6);
    java.calls.clear();
    layer()->menuCallbackPause(layer());
    host->wait(1.0);
    EXPECT_TRUE(java.calls.empty());
}

TEST_F(PauseTest, AWriteRefusedInsideTheSavePointStoresNothingOfIt) {
    // A first save point, stored; then Continue and a move, so the next one differs.
    Stored first;
    storeFirstSavePointThenMove(first);
    if (HasFatalFailure()) return;
    layer()->board().icons() = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

    // The store refuses the very last write of the save point (the twelfth icon); the
    // board, the record and eleven icons went in before it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir() + "UserData.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "create trigger refuse_last_icon before insert on valDB when new.val_name = 'icon_11' "
                           "begin select raise(abort, 'disk full'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    layer()->menuCallbackPause(layer());
    EXPECT_FALSE(layer()->lastSavePointStored());
    ASSERT_EQ(sqlite3_exec(other, "drop trigger refuse_last_icon", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    const Stored now = readStored(dir());
    EXPECT_EQ(now.board, first.board);
    EXPECT_EQ(now.lastScore, first.lastScore);
    EXPECT_EQ(now.levelScore, first.levelScore);
    EXPECT_EQ(now.icons, first.icons);
    EXPECT_TRUE(now.haveMap);
    EXPECT_EQ(GameData::share()->last_score, first.lastScore);
    // The next save point goes through whole.
    host->tap(host->worldPosition(continueItem()));
    host->wait(0.6);
    layer()->menuCallbackPause(layer());
    EXPECT_TRUE(layer()->lastSavePointStored());
    const Stored next = readStored(dir());
    EXPECT_EQ(next.lastScore, layer()->score());
    EXPECT_EQ(next.icons, (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(next.board, cellsOf(layer()->board().grid()));
}
