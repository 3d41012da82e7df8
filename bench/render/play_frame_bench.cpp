// The steady frame of the real play screen: the game runs on the headless host, a dealt
// board has landed, the heads-up display is up, a group is selected (its icons rock) and
// the score keeps counting up every frame. Update (schedules and actions, with the
// count-up's label change) and draw (traversal and submission to GL) are measured apart;
// the counters give heap allocations per frame.
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "play/GameLayer.h"
#include "support/AllocationCounter.h"
#include "support/PlayBoard.h"

namespace {

using World = bench::PlayBoard;

World& world() {
    static World* w = [] {
        auto* world = new World();
        // The record lives in the working directory for the run and goes with it.
        bench::launchOntoBoard(*world, "play_frame_bench_data");
        if (!world->game->isTouchEnabled()) {
            std::fprintf(stderr, "the play screen did not come up\n");
            std::exit(1);
        }
        world->host->wait(0.5);
        // Select the group under a cell in the middle, so its icons rock.
        const engine::Vec2 o = world->game->boardOrigin();
        world->host->tap(o.x + 4 * 64 + 32, o.y + 4 * 64 + 32);
        world->host->frames(30);
        return world;
    }();
    return *w;
}

// Keeps the count-up running (a quarter of what is pending a frame, at least 5), in
// amounts small enough that the score stays far from the int limit over millions of frames.
void keepCounting(GameLayer* game) {
    if (game->pendingScore() < 100) game->addPendingScore(1000);
}

void BM_PlayFrameUpdate(benchmark::State& state) {
    World& w = world();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    for (int i = 0; i < 60; ++i) {
        keepCounting(w.game);
        scheduler->update(1.f / 60);
    }
    const int scoreBefore = w.game->score();
    long before = bench::allocations;
    for (auto _ : state) {
        keepCounting(w.game);
        scheduler->update(1.f / 60);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
    state.counters["score_counted"] = double(w.game->score() - scoreBefore);
}
BENCHMARK(BM_PlayFrameUpdate)->Unit(benchmark::kMicrosecond);

void drawFrame() {
    engine::Director* d = engine::Director::getInstance();
    engine::Renderer* renderer = engine::Renderer::current();
    const engine::Size frame = d->getFrameSize();
    const engine::Size design = d->getWinSize();
    renderer->beginFrame(static_cast<int>(frame.width), static_cast<int>(frame.height), d->getViewportPixels(),
                         engine::Rect(0, 0, design.width, design.height), engine::Color4B(0, 0, 0, 255));
    d->getRunningScene()->visit(*renderer, engine::AffineTransform::identity());
    renderer->endFrame();
}

// CPU cost of building and submitting the frame (the software rasteriser's work is
// kept out by finishing outside the timing).
void BM_PlayFrameDrawSubmit(benchmark::State& state) {
    world();
    for (int i = 0; i < 10; ++i) drawFrame();
    glFinish();
    long before = bench::allocations;
    for (auto _ : state) {
        drawFrame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
    state.counters["draw_calls"] = engine::Renderer::current()->drawCallsLastFrame();
}
BENCHMARK(BM_PlayFrameDrawSubmit)->Unit(benchmark::kMicrosecond);

}  // namespace
