// The steady frame of the real play screen: the game runs on the headless host, a dealt
// board has landed, the heads-up display is up, a group is selected (its icons rock) and
// the score keeps counting up every frame. Update (schedules and actions, with the
// count-up's label change) and draw (traversal and submission to GL) are measured apart;
// the counters give heap allocations per frame.
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>

#include "HeadlessHost.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "play/GameLayer.h"
#include "shell/SceneManager.h"
#include "shell/AppDelegate.h"
#include "support/AllocationCounter.h"

namespace {

struct World {
    std::unique_ptr<hosts::HeadlessHost> host;
    GameLayer* game = nullptr;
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
        // The record lives in the working directory for the run and goes with it.
        static const std::string dir = (std::filesystem::current_path() / "play_frame_bench_data").string();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        hosts::HeadlessOptions options;
        options.writableDir = dir;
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
        if (!world->game || !world->game->isTouchEnabled()) {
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
