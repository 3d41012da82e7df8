#include "SoakBot.h"

#include <fstream>
#include <string>

#include "engine/Scene.h"
#include "play/GameLayer.h"
#include "rules/Board.h"
#include "shell/AppDelegate.h"
#include "shell/ContinueScore.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"

namespace soak {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

SoakBot::SoakBot(std::string writableDir) : writableDir_(std::move(writableDir)) {}

SoakBot::~SoakBot() { shutDown(); }

bool SoakBot::launch(bool continueSaved) {
    shutDown();
    hosts::HeadlessOptions options;
    options.writableDir = writableDir_;
    // A small framebuffer (the design stays 640 x 1136, scaled): the soak is about
    // memory and storage, and drawing fewer pixels keeps it quick.
    options.width = 320;
    options.height = 568;
    options.language = "en_US";
    // Every start a day later: a fresh deal each time (srand(time)).
    clock_ += 86400.0;
    options.clockStart = clock_;
    host_ = std::make_unique<hosts::HeadlessHost>(options);
    if (!host_->start(CreateGameApplication())) {
        error_ = "host did not start: " + host_->error();
        return false;
    }
    // The startup stand-in moves on to the board within two frames.
    host_->frames(2);
    scenes_ = std::make_unique<SceneManager>();
    if (continueSaved) {
        // What the main menu's Continue will do: the saved board, restored once.
        CONTINUESCORE = GameData::share()->last_score;
        scenes_->goToGameScene(GameData::share()->curr_map, false);
        host_->frames(1);
    }
    if (!layer()) {
        error_ = "no board after launch:\n" + host_->dumpTree();
        return false;
    }
    return waitForTouch();
}

void SoakBot::shutDown() {
    if (!host_) return;
    host_.reset();
    scenes_.reset();
    GameData::Destroy();
    sqliteDB::Destroy();
    CONTINUESCORE = 0;
}

GameLayer* SoakBot::layer() const {
    return host_ ? firstChildOfType<GameLayer>(host_->runningScene()) : nullptr;
}

bool SoakBot::waitForTouch(bool orLevelOver) {
    for (int i = 0; i < 600; ++i) {
        GameLayer* game = layer();
        if (game && game->isTouchEnabled()) return true;
        if (game && orLevelOver && !game->isPlaying()) return true;
        host_->frames(1);
    }
    error_ = "touch never came back on";
    return false;
}

void SoakBot::tapCell(int row, int column) {
    const engine::Vec2 o = layer()->boardOrigin();
    host_->tap(o.x + column * 64.0f + 32.0f, o.y + row * 64.0f + 32.0f);
}

int SoakBot::playLevel(int pauseAfter) {
    int moves = 0;
    while (layer() && layer()->panDuanStarCanTouchForPlay()) {
        const rules::Board& board = layer()->board();
        // The first tile, bottom row first, that has a neighbour of its colour.
        int row = -1, column = -1;
        for (int r = 0; r < rules::kRows && row < 0; ++r)
            for (int c = 0; c < rules::kColumns && row < 0; ++c) {
                const int colour = board.colourAt(r, c);
                if (colour > 0 && (board.colourAt(r + 1, c) == colour || board.colourAt(r, c + 1) == colour))
                    row = r, column = c;
            }
        if (row < 0) break;
        const int before = board.tileCount();
        tapCell(row, column);  // selects the group
        host_->frames(3);
        tapCell(row, column);  // removes it
        // When that was the last move the level ends and touch stays off.
        if (!waitForTouch(/*orLevelOver=*/true)) return -1;
        if (layer()->board().tileCount() >= before) {
            error_ = "a move removed nothing";
            return -1;
        }
        if (++moves == pauseAfter) pauseAndSave();
    }
    // Let the count-up finish.
    host_->wait(2.0);
    return moves;
}

void SoakBot::pauseAndSave() {
    host_->back();
    host_->frames(5);
    // The save point: the pause dialog writes this once it exists.
    GameLayer* game = layer();
    const rules::Board& board = game->board();
    SavePoint save;
    save.level = game->level();
    save.score = game->score();
    save.levelScore = save.score;
    int cells[100];
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) cells[r * 10 + c] = save.grid[r][c] = board.colourAt(r, c);
    int icons[12];
    for (int i = 0; i < 12; ++i) icons[i] = board.icons()[i];
    GameData* data = GameData::share();
    data->SetMapData(cells);
    data->SaveIcon(icons);
    data->have_map = true;
    data->curr_map = save.level;
    data->last_score = save.score;
    data->level_score = save.levelScore;
    data->Save();
    lastSave_ = save;
    // The dialog's resume, once it exists, goes back here.
    host_->frames(5);
}

void SoakBot::backgroundAndReturn() {
    host_->background();
    host_->wait(1.0);
    host_->foreground();
    host_->frames(5);
}

bool SoakBot::finishLevel() {
    GameLayer* game = layer();
    if (!game) return false;
    const int next = game->level() + 1;
    CONTINUESCORE = game->score();
    scenes_->goToGameScene(next, true);
    host_->frames(1);
    return layer() && layer()->level() == next && waitForTouch();
}

}  // namespace soak
