// Frames drawn by the real game on the headless host: on a still board (nothing but the
// count-up and the level-end tick run) and while a removed group collapses. The
// counters give frames drawn per second of game time; the time per iteration is what
// stepping (and drawing) that much game time costs on this machine.
#include <benchmark/benchmark.h>

#include <memory>

#include "AppFactory.h"
#include "HeadlessHost.h"
#include "play/GameLayer.h"
#include "rules/Board.h"
#include "shell/AppDelegate.h"
#include "shell/SceneManager.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

namespace {

constexpr int kFps = 60;

struct Game {
    std::unique_ptr<hosts::HeadlessHost> host;
    hosts::BoardGeometry board;

    explicit Game(unsigned seed) {
        hosts::HeadlessOptions options;
        options.language = "en_US";
        options.fixGameSeed = true;
        options.seed = seed;
        host = std::make_unique<hosts::HeadlessHost>(options);
        // The game's own launch and loading, straight onto level 0: the usual start stops
        // at the main menu, where no board ever comes.
        if (!host->start(CreateGameApplicationAt([](SceneManager* manager) {
                manager->createGameScene(0, true);
                return manager->gameScene();
            })))
            return;
        for (int i = 0; i < 600 && !(hosts::findRunningBoard(board) && layer()->isTouchEnabled()); ++i) host->frames(1);
        host->frames(kFps);  // the last bounce and the logo's exit
    }
    ~Game() {
        host.reset();
        GameData::Destroy();
        sqliteDB::Destroy();
    }
    const GameLayer* layer() const { return static_cast<const GameLayer*>(board.screen); }
    bool ready() const { return board.screen && layer()->isTouchEnabled(); }

    // Selects and removes the first group found; false when none is left.
    bool removeAGroup() {
        const rules::Grid& g = layer()->board().grid();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const bool right = c < 9 && g[r][c] && g[r][c] == g[r][c + 1];
                const bool up = r < 9 && g[r][c] && g[r][c] == g[r + 1][c];
                if (!right && !up) continue;
                const engine::Vec2 at(board.origin.x + (c + 0.5f) * board.cellSize,
                                      board.origin.y + (r + 0.5f) * board.cellSize);
                host->tap(at);
                host->frames(1);
                host->tap(at);
                return true;
            }
        return false;
    }
};

void BM_StillBoardTenSeconds(benchmark::State& state) {
    Game game(3);
    if (!game.ready()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const unsigned before = game.host->drawnFrameCount();
    for (auto _ : state) game.host->frames(10 * kFps);
    const double seconds = 10.0 * double(state.iterations());
    state.counters["drawn_per_s"] = double(game.host->drawnFrameCount() - before) / seconds;
    state.counters["stepped_per_s"] = kFps;
}
BENCHMARK(BM_StillBoardTenSeconds)->Unit(benchmark::kMillisecond);

void BM_CollapseSixTenthsOfASecond(benchmark::State& state) {
    auto game = std::make_unique<Game>(3);
    unsigned seed = 3, drawn = 0;
    long collapses = 0;
    for (auto _ : state) {
        if (!game->ready() || !game->removeAGroup()) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<Game>(++seed);
            const bool ok = game->ready() && game->removeAGroup();
            state.ResumeTiming();
            if (!ok) {
                state.SkipWithError("no group to remove");
                return;
            }
        }
        const unsigned before = game->host->drawnFrameCount();
        game->host->frames(36);  // the elastic collapse lasts 0.6 s
        drawn += game->host->drawnFrameCount() - before;
        ++collapses;
        state.PauseTiming();
        game->host->frames(kFps);  // let the score count up and the board settle
        state.ResumeTiming();
    }
    state.counters["drawn_per_s"] = double(drawn) / (0.6 * double(collapses));
}
BENCHMARK(BM_CollapseSixTenthsOfASecond)->Unit(benchmark::kMillisecond);

}  // namespace
