// The pause dialog inside the real game on the headless host, with the store on a real
// file in the working directory (not a memory file system): opening it through
// menuCallbackPause (the dialog is built and the save point of board, level, scores and
// icons is committed as one batch), and its two parts apart. Percentiles come from the
// timed iterations themselves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/Ref.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/PlayBoard.h"

namespace {

using World = bench::PlayBoard;

World& world() {
    static World* w = [] {
        auto* world = new World();
        bench::launchOntoBoard(*world, "pause_bench_data");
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
