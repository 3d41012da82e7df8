// One frame of the engine core on a scene as busy as the play screen: 100 tiles
// with icons, 20 other nodes, a few actions on every tile, a per-frame update and
// a timer. Drawing goes to a renderer that only counts quads, so this measures the
// scene graph, actions and scheduler alone. Counters: heap allocations per frame
// (a steady frame should make none) and quads.
#include <benchmark/benchmark.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "support/AllocationCounter.h"
#include "support/CountingRenderer.h"

namespace {

using namespace engine;

// Times three slices of one frame over the same busy scene: the scheduler update, the draw
// traversal and the whole main loop. Each benchmark builds its own World, which resets the shared
// Director, installs the counting renderer, fills the board and runs frames until things settle.
// The allocation and quad counters are differences from values read after that, so set-up stays
// out of them. The Director is a singleton that World resets at both ends, so two Worlds must not
// be alive together.
struct Board : Layer {
    int ticks = 0;
    float shown = 0;
    void update(float dt) override { shown += dt; }
    void tick(float) { ++ticks; }
};

struct World {
    bench::CountingRenderer renderer;
    Scene* scene = nullptr;
    Board* board = nullptr;

    World() {
        Director* d = Director::getInstance();
        d->reset();
        d->setFrameSize(640, 1136);
        d->setDesignResolutionSize(640, 1136);
        Renderer::setCurrent(&renderer);
        scene = Scene::create();
        d->runWithScene(scene);
        board = createAutoreleased<Board>();
        scene->addChild(board);
        // Ten columns by ten rows at a pitch of 62 for tiles of 60: i = 37 is column 7, row 3, so
        // x = 20 + 7 * 62 = 454 and y = 200 + 3 * 62 = 386.
        for (int i = 0; i < 100; ++i) {
            LayerColor* tile = LayerColor::create(Color4B(200, 80, 40, 255), 60, 60);
            tile->setPosition(static_cast<float>(20 + (i % 10) * 62), static_cast<float>(200 + (i / 10) * 62));
            LayerColor* icon = LayerColor::create(Color4B(255, 255, 255, 255), 30, 30);
            icon->setPosition(15, 15);
            tile->addChild(icon, 1, 999);
            board->addChild(tile, i % 3, i);
            tile->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 0.9f), DelayTime::create(0.1f),
                                                                   ScaleTo::create(0.2f, 1.0f), DelayTime::create(0.1f))));
            icon->runAction(RepeatForever::create(RotateBy::create(0.5f, 20)));
            // The two moves cancel out, so a tile does not drift however long the run; the 0.6 s
            // cycle matches the 0.2 + 0.1 + 0.2 + 0.1 s of the scaling.
            tile->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.3f, Vec2(0, 2)), MoveBy::create(0.3f, Vec2(0, -2)))));
        }
        for (int i = 0; i < 20; ++i) {
            LayerColor* hud = LayerColor::create(Color4B(0, 0, 0, 128), 100, 20);
            hud->setPosition(static_cast<float>(i * 30), 1000);
            board->addChild(hud, 5);
            hud->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 60), FadeTo::create(0.5f, 200))));
        }
        board->scheduleUpdate();
        board->schedule(&Board::tick, 0.4f);
        // 120 steps are two seconds, enough for each repeating action to wrap round at least once:
        // the longest cycle, the fade, takes 1 s.
        for (int i = 0; i < 120; ++i) d->mainLoop(1.0f / 60);  // settle: pools and vectors at size
    }
    // The renderer is a member, so the current-renderer pointer has to be cleared before it dies
    // with this World.
    ~World() {
        Director::getInstance()->reset();
        Renderer::setCurrent(nullptr);
    }
};

void BM_CoreUpdate(benchmark::State& state) {
    World w;
    Scheduler* s = Director::getInstance()->getScheduler();
    const long before = bench::allocations;
    for (auto _ : state) s->update(1.0f / 60);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
}
BENCHMARK(BM_CoreUpdate);

// Nothing advances the scheduler in the loop, so each visit walks the scene in the same state.
void BM_CoreVisit(benchmark::State& state) {
    World w;
    const long before = bench::allocations;
    // The renderer has been current since the settling frames, so its count need not start at zero
    // here.
    const long quads = w.renderer.quads;
    for (auto _ : state) w.scene->visit(w.renderer, AffineTransform::identity());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
    state.counters["quads"] = double(w.renderer.quads - quads) / double(state.iterations());
}
BENCHMARK(BM_CoreVisit);

void BM_CoreMainLoop(benchmark::State& state) {
    World w;
    Director* d = Director::getInstance();
    const long before = bench::allocations;
    for (auto _ : state) d->mainLoop(1.0f / 60);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
}
BENCHMARK(BM_CoreMainLoop);

}  // namespace
