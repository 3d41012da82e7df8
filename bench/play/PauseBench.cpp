// The pause dialog inside the real game on the headless host, with the store on a real
// file in the working directory (not a memory file system): opening it through
// menuCallbackPause (the dialog is built and the save point of board, level, scores and
// icons is committed as one batch), and its two parts apart. Percentiles come from the
// timed iterations themselves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "HeadlessHost.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "shell/SceneManager.h"
#include "shell/AppDelegate.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

namespace {

struct World {
    std::unique_ptr<hosts::HeadlessHost> host;
    GameLayer* game = nullptr;
    std::string dir;
};

GameLayer* findGame(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* game = dynamic_cast<GameLayer*>(node)) return game;
    for (engine::Node* child : node->getChildren())
        if (GameLayer* game = findGame(child)) return game;
    return nullptr;
}

World& world() {
    static World* w = [] {
        auto* world = new World();
        world->dir = (std::filesystem::current_path() / "pause_bench_data").string();
        std::error_code ignored;
        std::filesystem::remove_all(world->dir, ignored);
        std::filesystem::create_directories(world->dir);
        hosts::HeadlessOptions options;
        options.writableDir = world->dir;
        world->host = std::make_unique<hosts::HeadlessHost>(options);
        // The game's own launch and loading, straight onto level 0 (no splash, no menu).
        if (!world->host->start(CreateGameApplicationAt([](SceneManager* manager) {
                manager->createGameScene(0, true);
                return manager->gameScene();
            }))) {
            std::fprintf(stderr, "no headless host: %s\n", world->host->error().c_str());
            std::exit(1);
        }
        world->host->frames(2);
        world->game = findGame(world->host->runningScene());
        for (int i = 0; i < 400 && world->game && !world->game->isTouchEnabled(); ++i) world->host->frames(1);
        if (!world->game) std::exit(1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all((std::filesystem::current_path() / "pause_bench_data"), ignored);
        });
        return world;
    }();
    return *w;
}

double micros(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void percentiles(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) { return samples[std::min(samples.size() - 1, static_cast<std::size_t>(q * samples.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samples.back();
}

// What the pause button, the back key and the background notification run.
void BM_MenuCallbackPause(benchmark::State& state) {
    World& w = world();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        w.game->menuCallbackPause(w.game);
        samples.push_back(micros(std::chrono::steady_clock::now() - start));
        state.PauseTiming();
        if (!w.game->lastSavePointStored()) state.SkipWithError("save point not stored");
        w.game->removeChildByTag(GameLayer::kTagPauseDialog, true);
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    percentiles(state, samples);
}
BENCHMARK(BM_MenuCallbackPause)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The dialog's nodes alone: veil, menu, four buttons, the pulse.
void BM_PauseDialogBuild(benchmark::State& state) {
    world();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DialogLayer* dialog = DialogLayer::create();
        benchmark::DoNotOptimize(dialog);
        samples.push_back(micros(std::chrono::steady_clock::now() - start));
        state.PauseTiming();
        engine::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    percentiles(state, samples);
}
BENCHMARK(BM_PauseDialogBuild)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The save point alone, as the play screen writes it: one batch of the record, the board
// blob and the twelve icons.
void BM_PauseSavePointCommit(benchmark::State& state) {
    World& w = world();
    engine::RefPtr<DialogLayer> dialog(DialogLayer::create());
    int cells[10][10];
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) cells[r][c] = w.game->board().grid()[r][c];
    int icons[12];
    for (int i = 0; i < 12; ++i) icons[i] = w.game->board().icons()[i];
    std::vector<double> samples;
    int score = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqliteDB::Batch batch(sqliteDB::Share());
        ++score;
        dialog->setCurrMapInfo(cells, 0, score, score);
        GameData::share()->SaveIcon(icons);
        const bool ok = batch.commit();
        samples.push_back(micros(std::chrono::steady_clock::now() - start));
        if (!ok) state.SkipWithError("commit failed");
    }
    percentiles(state, samples);
}
BENCHMARK(BM_PauseSavePointCommit)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
