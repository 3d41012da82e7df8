/*
 * Drives the real game on a headless host so that a test can start it, place a known board, tap
 * cells and step frames until a state is reached. A start builds a new host and opens level 0; a
 * chosen board is then written into the shared progress record and continued through the scene
 * manager. The helpers look the play layer up in the running scene on each call, so they follow
 * scene changes but need a started host.
 */
#include "PlayFixture.h"

#include "bridge/BridgeState.h"
#include "bridge/RewardVideo.h"
#include "engine/Director.h"
#include "engine/RecordingAudio.h"
#include "engine/Scene.h"
#include "play/GameLayer.h"
#include "play/Star.h"
#include "progress/AchievementInfo.h"
#include "progress/ShopModel.h"
#include "shell/AppDelegate.h"
#include "play/ContinueScore.h"
#include "shell/GameStart.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"
#include "util/LocalizedString.h"

void PlayFixture::resetPlatformState() {
    bridge::ResetState();
    RewardVideo::Reset();
    shop::StorePurchase::Reset();
}

// The host goes first, while the shared objects its scenes may use still exist. Tests also call
// this midway and start again to imitate a new process; writableDir is kept, so a named directory
// carries the saved files over.
void PlayFixture::TearDown() {
    host.reset();
    // Each test gets a fresh record in its own writable directory.
    AchievementInfo::Destroy();
    GameData::Destroy();
    sqliteDB::Destroy();
    // The next start picks the string table of its own language.
    LocalizedString::Destroy();
    CONTINUESCORE = 0;
}

void PlayFixture::startGame(double clockStart, int frameWidth, int frameHeight) {
    hosts::HeadlessOptions options;
    options.width = frameWidth;
    options.height = frameHeight;
    options.clockStart = clockStart;
    options.language = language;
    options.writableDir = writableDir;
    host = std::make_unique<hosts::HeadlessHost>(options);
    // The game's own launch and start-up loading, straight to level 0 on a new board.
    ASSERT_TRUE(host->start(CreateGameApplicationAt([](SceneManager* manager) {
        manager->createGameScene(0, true);
        return manager->gameScene();
    }))) << host->error();
    host->frames(2);
    ASSERT_NE(layer(), nullptr) << host->dumpTree();
}

rules::Grid PlayFixture::gridFrom(const std::vector<std::string>& rowsTopFirst) {
    rules::Grid grid{};
    for (std::size_t i = 0; i < rowsTopFirst.size() && i < 10; ++i) {
        // Text runs top down but grid rows count from the bottom: string 0 fills row 9 and string
        // 9 fills row 0. Missing strings or characters leave their cells empty.
        const int row = 9 - static_cast<int>(i);
        for (int c = 0; c < 10 && c < static_cast<int>(rowsTopFirst[i].size()); ++c) {
            const char ch = rowsTopFirst[i][static_cast<std::size_t>(c)];
            grid[row][c] = (ch >= '1' && ch <= '5') ? ch - '0' : 0;
        }
    }
    return grid;
}

void PlayFixture::storeBoard(const std::vector<std::string>& rowsTopFirst) {
    const rules::Grid grid = gridFrom(rowsTopFirst);
    int cells[100];
    // Row by row from the bottom: index 37 is row 3, column 7.
    for (int i = 0; i < 100; ++i) cells[i] = grid[i / 10][i % 10];
    int icons[12];
    for (int i = 0; i < 12; ++i) icons[i] = i;
    GameData* data = GameData::share();
    ASSERT_NE(data, nullptr);
    data->SetMapData(cells);
    data->SaveIcon(icons);
    data->have_map = true;
}

void PlayFixture::startWithBoard(const std::vector<std::string>& rowsTopFirst, int level, int savedScore,
                                 int frameWidth, int frameHeight) {
    startGame(1767268800.0, frameWidth, frameHeight);
    storeBoard(rowsTopFirst);
    // A fatal assertion returns only from storeBoard itself, so its failure has to be checked
    // here.
    if (HasFatalFailure()) return;
    GameData* data = GameData::share();
    data->curr_map = level;
    data->last_score = savedScore;
    // Level and score must be in the record before the scene change below continues it.
    data->Save();
    GameSceneManager()->goToGameScene(level, false);
    host->frames(1);
    ASSERT_NE(layer(), nullptr) << host->dumpTree();
}

void PlayFixture::finishDropIn() {
    // The limit of 400 frames turns a drop-in that never ends into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 400 && !layer()->isTouchEnabled(); ++i) host->frames(1);
    ASSERT_TRUE(layer()->isTouchEnabled());
    // The logo's exit ends a little after the last tile.
    host->frames(2);
}

GameLayer* PlayFixture::layer() const { return firstChildOfType<GameLayer>(host->runningScene()); }

Star* PlayFixture::tile(int row, int column) const {
    return static_cast<Star*>(layer()->board().tileAt(row, column));
}

engine::Vec2 PlayFixture::cellCentre(int row, int column) const {
    const engine::Vec2 o = layer()->boardOrigin();
    // Cells are 64 units wide, so row 2, column 3 has its centre at origin plus (224, 160).
    return engine::Vec2(o.x + column * 64.0f + 32.0f, o.y + row * 64.0f + 32.0f);
}

void PlayFixture::tapCell(int row, int column) { host->tap(cellCentre(row, column)); }

int PlayFixture::tilesOnScreen() const { return static_cast<int>(childrenOfType<Star>(layer()).size()); }

int PlayFixture::effects(const std::string& file) const { return host->audio()->count("playEffect", file); }

bool PlayFixture::waitForResult(double maxSeconds) {
    // Counts 60 frames to a second: the default 30 seconds allows 1800 frames.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60) && !layer()->isLevelEnded(); ++i) host->frames(1);
    return layer()->isLevelEnded();
}

engine::Node* PlayFixture::topMenu() const { return layer()->getChildByTag(GameLayer::kTagTopMenu); }
