#include "SoakBot.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/Scene.h"
#include "widgets/CCAlert.h"
#include "menus/MainLayer.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "play/LayerBetweenMainAndGame.h"
#include "progress/AchievementInfo.h"
#include "progress/DailyBonusLayer.h"
#include "rules/Board.h"
#include "shell/AppDelegate.h"
#include "play/ContinueScore.h"
#include "shell/GameStart.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/NodeChildren.h"
#include "util/LocalizedString.h"

namespace soak {

namespace {

constexpr int kFps = 60;

// The item of a menu whose handler is `handler`, or null.
template <class Owner>
engine::MenuItem* itemWithHandler(engine::Node* menu, void (Owner::*handler)(engine::Ref*)) {
    if (!menu) return nullptr;
    for (engine::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (item && item->getHandler() == static_cast<engine::SEL_MenuHandler>(handler)) return item;
    }
    return nullptr;
}

// The largest group of the grid (two tiles or more): one of its cells, false when none.
bool largestGroup(const rules::Grid& grid, rules::Cell& pick) {
    bool seen[rules::kRows][rules::kColumns] = {};
    std::size_t best = 1;
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) {
            const int colour = grid[r][c];
            if (colour == 0 || seen[r][c]) continue;
            std::vector<rules::Cell> stack{{r, c}};
            seen[r][c] = true;
            std::size_t size = 0;
            while (!stack.empty()) {
                const rules::Cell cell = stack.back();
                stack.pop_back();
                ++size;
                const int dr[] = {0, 1, 0, -1}, dc[] = {-1, 0, 1, 0};
                for (int k = 0; k < 4; ++k) {
                    const int nr = cell.row + dr[k], nc = cell.column + dc[k];
                    if (!rules::isInside(nr, nc) || seen[nr][nc] || grid[nr][nc] != colour) continue;
                    seen[nr][nc] = true;
                    stack.push_back({nr, nc});
                }
            }
            if (size > best) {
                best = size;
                pick = {r, c};
            }
        }
    return best > 1;
}

}  // namespace

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

std::string queryText(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string out = "<error>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

std::string gridText(const rules::Grid& grid) {
    std::string s;
    for (const auto& row : grid)
        for (int cell : row) s += char('0' + cell);
    return s;
}

SoakBot::SoakBot(std::string writableDir) : writableDir_(std::move(writableDir)) {
    if (const char* dir = std::getenv("HUEDROP_SOAK_SHOTS")) shotsDir_ = dir;
}

void SoakBot::shot(const char* stage) {
    // The first few of each run, to look at where the bot is.
    if (shotsDir_.empty() || shots_ >= 16 || !host_) return;
    host_->screenshot(shotsDir_ + "/soak_" + std::to_string(getpid()) + "_" + std::to_string(shots_++) + "_" + stage +
                      ".png");
}

SoakBot::~SoakBot() { shutDown(); }

bool SoakBot::fail(const std::string& why) {
    error_ = why + (host_ ? "\n" + host_->dumpTree() : std::string());
    return false;
}

bool SoakBot::launch() {
    shutDown();
    hosts::HeadlessOptions options;
    options.writableDir = writableDir_;
    // A small framebuffer (the design stays 640 x 1136, scaled): the soak is about
    // memory and storage, and drawing fewer pixels keeps it quick.
    options.width = 320;
    options.height = 568;
    options.language = "en_US";
    // Every start a day later: a fresh deal each time (srand(time)), and the daily gift.
    clock_ += 86400.0;
    options.clockStart = clock_;
    host_ = std::make_unique<hosts::HeadlessHost>(options);
    ++tally_.launches;
    if (!host_->start(CreateGameApplication())) return fail("host did not start: " + host_->error());
    return waitForMenu();
}

void SoakBot::shutDown() {
    if (!host_) return;
    host_.reset();
    AchievementInfo::Destroy();
    GameData::Destroy();
    sqliteDB::Destroy();
    LocalizedString::Destroy();
    CONTINUESCORE = 0;
}

GameLayer* SoakBot::game() const {
    return host_ ? firstChildOfType<GameLayer>(host_->runningScene()) : nullptr;
}

MainLayer* SoakBot::menu() const {
    return host_ ? firstChildOfType<MainLayer>(host_->runningScene()) : nullptr;
}

// The main menu is the running scene (the splash's or the play screen's fade over), its
// items built and touch on (3 s after it starts), and the daily gift, when it shows,
// taken with its OK.
bool SoakBot::waitForMenu() {
    SceneManager* scenes = nullptr;
    for (int i = 0; i < 10 * kFps; ++i) {
        scenes = GameSceneManager();
        if (scenes && scenes->mainScene() && host_->runningScene() == scenes->mainScene() && menu()) break;
        host_->frames(1);
    }
    if (!menu() || !scenes || host_->runningScene() != scenes->mainScene()) return fail("the main menu never came");
    host_->wait(3.0);
    bool giftTaken = false;
    for (int i = 0; i < 10 * kFps; ++i) {
        engine::Node* gift = menu()->getChildByTag(MainLayer::kTagDailyBonus);
        if (!gift) break;
        if (auto* alert = dynamic_cast<CCAlert*>(gift->getChildByTag(DailyBonusLayer::kTagAlert))) {
            if (engine::Node* ok = alert->GetMenu() ? alert->GetMenu()->getChildByTag(CCAlert::kButtonOk) : nullptr) {
                if (!giftTaken) {
                    host_->wait(0.5);  // a player reads it first
                    shot("daily_gift");
                }
                giftTaken = true;
                host_->tap(host_->worldPosition(ok));
            }
        }
        host_->wait(0.1);
    }
    if (menu()->getChildByTag(MainLayer::kTagDailyBonus)) return fail("the daily gift never went");
    if (giftTaken) ++tally_.gifts;
    shot("main_menu");
    if (!menu()->isTouchEnabled() || !itemWithHandler(menu()->mainMenu(), &MainLayer::menuCallbackStartGame))
        return fail("the main menu has no Play");
    return true;
}

bool SoakBot::menuOffersContinue() const {
    return menu() && itemWithHandler(menu()->mainMenu(), &MainLayer::menuCallbackContinueGame);
}

// Through the level intro (3.5 s) to the play screen of `level`, its tiles landed. `from`
// is the scene that was running when the button was tapped: it goes first. A pointer to
// it would not do: once freed, a new scene can be built at its address (optimised
// builds do that), so it is held weakly and reads null once it has gone.
bool SoakBot::waitForBoard(int level, const engine::WeakPtr<engine::Scene>& from) {
    SceneManager* scenes = GameSceneManager();
    bool sawIntro = false;
    auto arrived = [&] {
        if (firstChildOfType<LayerBetweenMainAndGame>(host_->runningScene())) sawIntro = true;
        return host_->runningScene() != from.get() && game() && scenes->gameScene() == host_->runningScene();
    };
    for (int i = 0; i < 10 * kFps && !arrived(); ++i) host_->frames(1);
    if (!arrived()) return fail("the play screen never came");
    if (!sawIntro) return fail("the play screen came without the level intro");
    if (game()->level() != level)
        return fail("the play screen is at level " + std::to_string(game()->level()) + ", not " +
                    std::to_string(level));
    if (level > tally_.bestLevel) tally_.bestLevel = level;
    if (!waitForTouch()) return false;
    shot("board");
    return true;
}

bool SoakBot::startNewRun() {
    engine::MenuItem* play = menu() ? itemWithHandler(menu()->mainMenu(), &MainLayer::menuCallbackStartGame) : nullptr;
    if (!play) return fail("no Play on the main menu");
    const engine::WeakPtr<engine::Scene> from(host_->runningScene());
    host_->tap(host_->worldPosition(play));
    return waitForBoard(0, from);
}

bool SoakBot::continueSaved() {
    engine::MenuItem* resume =
        menu() ? itemWithHandler(menu()->mainMenu(), &MainLayer::menuCallbackContinueGame) : nullptr;
    if (!resume) return fail("no Continue on the main menu");
    const engine::WeakPtr<engine::Scene> from(host_->runningScene());
    host_->tap(host_->worldPosition(resume));
    if (!waitForBoard(lastSave_.level, from)) return false;
    ++tally_.continues;
    GameLayer* g = game();
    if (gridText(g->board().grid()) != gridText(lastSave_.grid)) return fail("the continued board is not the saved one");
    if (g->board().icons() != lastSave_.icons) return fail("the continued icons are not the saved ones");
    if (g->score() != lastSave_.score || g->levelScore() != lastSave_.levelScore)
        return fail("the continued scores are " + std::to_string(g->score()) + "/" + std::to_string(g->levelScore()) +
                    ", saved " + std::to_string(lastSave_.score) + "/" + std::to_string(lastSave_.levelScore));
    return true;
}

bool SoakBot::waitForTouch(bool orLevelOver) {
    for (int i = 0; i < 10 * kFps; ++i) {
        GameLayer* g = game();
        if (g && g->isTouchEnabled() && !g->getChildByTag(GameLayer::kTagPauseDialog)) return true;
        if (g && orLevelOver && !g->isPlaying()) return true;
        host_->frames(1);
    }
    return fail("touch never came back on");
}

void SoakBot::tapCell(int row, int column) {
    const engine::Vec2 o = game()->boardOrigin();
    host_->tap(o.x + column * 64.0f + 32.0f, o.y + row * 64.0f + 32.0f);
}

int SoakBot::playMoves(int count) {
    int moves = 0;
    while (moves < count && game() && game()->isPlaying() && game()->panDuanStarCanTouchForPlay()) {
        rules::Cell cell{};
        if (!largestGroup(game()->board().grid(), cell)) break;
        const int before = game()->board().tileCount();
        tapCell(cell.row, cell.column);  // selects the group
        host_->frames(3);
        tapCell(cell.row, cell.column);  // removes it
        // When that was the last move the level ends and touch stays off.
        if (!waitForTouch(/*orLevelOver=*/true)) return -1;
        if (game()->board().tileCount() >= before) {
            fail("a move removed nothing");
            return -1;
        }
        ++moves;
        ++tally_.moves;
    }
    return moves;
}

int SoakBot::playLevel(int pauseAfter, int backgroundAfter) {
    int moves = 0;
    for (;;) {
        const int made = playMoves(1);
        if (made < 0) return -1;
        if (made == 0) break;
        ++moves;
        if (!game()->isPlaying()) break;
        if (moves == pauseAfter && !pause(/*thenContinue=*/true)) return -1;
        if (moves == backgroundAfter && !backgroundAndReturn()) return -1;
    }
    return moves;
}

// The dialog just opened: what the play screen holds now is what it saved.
bool SoakBot::recordSave() {
    GameLayer* g = game();
    if (!g || !g->getChildByTag(GameLayer::kTagPauseDialog)) return fail("the pause dialog did not open");
    if (!g->lastSavePointStored()) return fail("the pause dialog's save point was not stored");
    lastSave_.level = g->level();
    // Points still counting up are part of the save.
    lastSave_.score = g->score() + g->pendingScore();
    lastSave_.levelScore = g->levelScore() + g->pendingScore();
    lastSave_.grid = g->board().grid();
    lastSave_.icons = g->board().icons();
    const std::string differs = checkDatabaseHoldsLastSave();
    if (!differs.empty()) return fail("after the save point: " + differs);
    host_->frames(1);
    shot("pause_dialog");
    return true;
}

bool SoakBot::pressDialogContinue() {
    auto* dialog = game() ? dynamic_cast<DialogLayer*>(game()->getChildByTag(GameLayer::kTagPauseDialog)) : nullptr;
    engine::MenuItem* resume = dialog ? itemWithHandler(dialog->menu(), &DialogLayer::menuCallbackContinueGame) : nullptr;
    if (!resume) return fail("the pause dialog has no Continue");
    host_->wait(0.2);
    host_->tap(host_->worldPosition(resume));
    return waitForTouch();
}

bool SoakBot::pause(bool thenContinue) {
    host_->back();
    if (!recordSave()) return false;
    ++tally_.pauses;
    host_->wait(0.3);
    return !thenContinue || pressDialogContinue();
}

bool SoakBot::backgroundAndReturn() {
    host_->background();
    if (!recordSave()) return false;
    ++tally_.backgrounds;
    host_->wait(1.0);
    host_->foreground();
    host_->frames(5);
    return pressDialogContinue();
}

SoakBot::End SoakBot::finishLevel() {
    GameLayer* g = game();
    if (!g) return fail("no play screen at the level end"), End::Broken;
    const int level = g->level();
    engine::MenuItem* next = nullptr;
    engine::MenuItem* replay = nullptr;
    // The leftovers go every 0.4 s, the count-up settles, then the panel.
    for (int i = 0; i < 40 * kFps && !next && !replay; ++i) {
        host_->frames(1);
        next = itemWithHandler(g->getChildByTag(GameLayer::kTagTopMenu), &GameLayer::callFuncToNextGameScene);
        replay = itemWithHandler(g->getChildByTag(GameLayer::kTagTopMenu), &GameLayer::menuCallbackReplay);
    }
    if (!next && !replay) return fail("no result panel"), End::Broken;
    ++tally_.levels;
    host_->wait(1.0);  // the panel's buttons slide in
    shot(next ? "win_panel" : "failure_panel");
    if (next) {
        ++tally_.wins;
        const engine::WeakPtr<engine::Scene> from(host_->runningScene());
        host_->tap(host_->worldPosition(next));
        return waitForBoard(level + 1, from) ? End::Won : End::Broken;
    }
    ++tally_.losses;
    host_->tap(host_->worldPosition(replay));
    // A video ready to watch would ask first; there is none here, so the main menu comes.
    return waitForMenu() ? End::Lost : End::Broken;
}

std::string SoakBot::checkDatabaseHoldsLastSave() const {
    const std::string db = databasePath();
    std::string out;
    auto expect = [&](const char* key, const std::string& want) {
        const std::string sql = std::string("select val from valDB where val_name='") + key + "'";
        const std::string got = queryText(db, sql.c_str());
        if (got != want) out += std::string(key) + " is " + got + ", saved " + want + "; ";
    };
    expect("have_map", "1");
    expect("curr_map", std::to_string(lastSave_.level));
    expect("last_score", std::to_string(lastSave_.score));
    expect("level_score", std::to_string(lastSave_.levelScore));
    // The board and the icons through the store (the board is a blob in its own form).
    if (sqliteDB::Share() && GameData::share()) {
        int cells[rules::kCellCount] = {};
        GameData::share()->GetMapData(cells);
        rules::Grid grid{};
        for (int i = 0; i < rules::kCellCount; ++i) grid[i / rules::kColumns][i % rules::kColumns] = cells[i];
        if (gridText(grid) != gridText(lastSave_.grid)) out += "the stored board differs; ";
        int icons[rules::kIconCount] = {};
        GameData::share()->LoadIcon(icons);
        for (int i = 0; i < rules::kIconCount; ++i)
            if (icons[i] != lastSave_.icons[i]) out += "icon " + std::to_string(i) + " differs; ";
    }
    return out;
}

}  // namespace soak
