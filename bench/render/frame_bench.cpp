// One frame of a scene as busy as the play screen: 100 tiles with their icons from
// one atlas, about 20 labels, a few actions on every tile, 640 x 1136 on the headless
// context. Update (actions and schedules) and draw are measured apart; the counters
// give draw calls, quads and heap allocations per frame.
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLRenderer.h"
#include "engine/HeadlessContext.h"
#include "engine/Image.h"
#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/AllocationCounter.h"
#include "support/CountingRenderer.h"

using namespace engine;

namespace {

// Builds one scene of tiles, icons and labels from resources made on the spot, then times its
// update, traversal, drawing and a label change apart. world() does the building on first use, and
// the benchmarks all work on that one scene, so the action progress made by BM_FrameUpdate and the
// text set by BM_LabelCountUp remain for whatever runs later. drawFrame wraps a visit of the scene
// in beginFrame and endFrame on the GL renderer, while BM_FrameVisitOnly sends the same visit to a
// counting one.
constexpr int kW = 640, kH = 1136;

struct World {
    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLRenderer> renderer;
    Scene* scene = nullptr;
    LabelBMFont* score = nullptr;
    std::string dir;
};

Image solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Image img;
    img.width = w;
    img.height = h;
    // Widening w first makes the whole product size_t, so a large picture does not overflow int.
    img.rgba.resize(size_t(w) * h * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r;
        img.rgba[i + 1] = g;
        img.rgba[i + 2] = b;
        img.rgba[i + 3] = 255;
    }
    return img;
}

// A synthetic atlas (5 tile colours, 12 icons) and a bitmap font with one page.
void makeResources(World& w) {
    // mkdtemp writes the folder's real name over the six X characters, so this must be a writable
    // array and not a pointer to a literal.
    char tmpl[] = "/tmp/render_bench_XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    w.dir = tmpl;
    FileUtils::getInstance()->setResourceRoot(w.dir);

    Image atlas = solid(512, 512, 200, 200, 200);
    auto tex = Texture2D::createWithImage(atlas);
    auto* frames = SpriteFrameCache::getInstance();
    for (int i = 0; i < 5; ++i)
        frames->addSpriteFrame(SpriteFrame::fromTexture(tex, Rect(float(i * 64), 0, 64, 64)),
                               "tile_" + std::to_string(i + 1) + ".png");
    // Eight icons to a row of 48 pixel cells, starting under the 64 pixel tiles: i = 9 is column
    // 1, row 1, so its cell is at x 48, y 112 and its name is icon_10.png. The two rows end at y
    // 160, clear of the panel picture at 200.
    for (int i = 0; i < 12; ++i)
        frames->addSpriteFrame(SpriteFrame::fromTexture(tex, Rect(float((i % 8) * 48), float(64 + (i / 8) * 48), 48, 48)),
                               "icon_" + std::to_string(i + 1) + ".png");
    frames->addSpriteFrame(SpriteFrame::fromTexture(tex, Rect(0, 200, 60, 60)), "wood1.png");

    writePNG(w.dir + "/font.png", solid(256, 256, 255, 255, 255));
    std::string fnt = "info face=\"Bench\" size=32\ncommon lineHeight=36 base=28 scaleW=256 scaleH=256 pages=1\n"
                      "page id=0 file=\"font.png\"\n";
    // Covers the printable ASCII characters, twelve to a row in cells of 20 by 30. The letter A is
    // 65, so i = 33, column 9, row 2, giving x 180 and y 60. The eighth and last row ends at 210 +
    // 28 = 238, inside the 256 pixel page. The space has no picture but still advances by 20.
    for (int c = 32; c < 127; ++c) {
        int i = c - 32;
        fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((i % 12) * 20) + " y=" +
               std::to_string((i / 12) * 30) + " width=" + (c == 32 ? "0" : "18") + " height=" +
               (c == 32 ? "0" : "28") + " xoffset=1 yoffset=4 xadvance=20 page=0\n";
    }
    FILE* f = std::fopen((w.dir + "/font.fnt").c_str(), "w");
    std::fputs(fnt.c_str(), f);
    std::fclose(f);
}

// The order inside matters: the GL context comes before the renderer and the texture, and the
// frames and font files come before the sprites and labels that ask for them by name. The object
// is never deleted, so no GL resource it owns is released during static destruction.
World& world() {
    static World* w = [] {
        auto* wp = new World();
        World& w = *wp;
        w.context = HeadlessGLContext::create(kW, kH);
        // Ends the whole process and not just one benchmark, since each of them starts by calling
        // world().
        if (!w.context) {
            std::fprintf(stderr, "no headless GL: %s\n", HeadlessGLContext::lastError().c_str());
            std::exit(1);
        }
        w.renderer = std::make_unique<GLRenderer>();
        Renderer::setCurrent(w.renderer.get());
        makeResources(w);
        Director* d = Director::getInstance();
        d->setFrameSize(kW, kH);
        d->setDesignResolutionSize(kW, kH);

        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(162, 189, 49, 255)));
        Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("wood1.png");
        panel->setPreferredSize(Size(kW, 160));
        panel->setPosition(kW / 2.f, kH - 80.f);
        scene->addChild(panel, 1);
        Node* board = Node::create();
        scene->addChild(board, 2);
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) {
                // Gives 1 to 5: row 2, column 4 is 26 % 5 + 1 = 2, so tile_2.png with icon_4.png.
                // One step right adds 3 and one step up adds 7, neither a multiple of 5, so
                // neighbouring tiles differ in colour. Doubling keeps the icon number within the
                // twelve that exist.
                int colour = (row * 7 + col * 3) % 5 + 1;
                Sprite* tile = Sprite::createWithSpriteFrameName("tile_" + std::to_string(colour) + ".png");
                tile->setPosition(32.f + col * 64.f, 200.f + row * 64.f);
                Sprite* icon = Sprite::createWithSpriteFrameName("icon_" + std::to_string(colour * 2) + ".png");
                // Half of the 64 pixel tile, so the icon sits at its middle.
                icon->setPosition(32, 32);
                tile->addChild(icon, 1, 999);
                board->addChild(tile);
                tile->runAction(RepeatForever::create(
                    Sequence::create(ScaleTo::create(0.5f, 0.9f), ScaleTo::create(0.5f, 1.0f))));
                // This cycle takes 1.4 s against 1.0 s for the scaling, so the two line up again
                // only every 7 s. The moves cancel out and the tile keeps its place.
                tile->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.7f, Vec2(0, 2)),
                                                                       MoveBy::create(0.7f, Vec2(0, -2)))));
                icon->runAction(RepeatForever::create(RotateBy::create(1.0f, 30)));
            }
        for (int i = 0; i < 20; ++i) {
            // The first three labels get the full 640 as their width and the others 0. Label 1,
            // kept as score, is among the three, so BM_LabelCountUp times a layout with a width
            // set.
            auto* label = LabelBMFont::create("Score\n" + std::to_string(1000 * i), "font.fnt", i < 3 ? float(kW) : 0,
                                              TextAlignment::Center);
            // Five labels to a row, with rows going down from the top: i = 13 is column 3, row 2,
            // so x = 420 and y = 1136 - 40 - 120 = 976.
            label->setPosition(60.f + (i % 5) * 120.f, kH - 40.f - (i / 5) * 60.f);
            label->setScale(0.75f);
            scene->addChild(label, 3);
            if (i == 1) w.score = label;
        }
        d->runWithScene(scene);
        d->mainLoop(1.f / 60);  // enter the stage, settle the pool
        w.scene = scene;
        // Every picture and font is loaded by now; the scratch folder is not read again.
        std::error_code ignored;
        // The error_code overload reports a failure instead of throwing, and a folder left behind
        // does not disturb the measurements.
        std::filesystem::remove_all(w.dir, ignored);
        return wp;
    }();
    return *w;
}

// Goes round mainLoop and does not step the scheduler, so repeated calls draw the scene in one
// unchanged state.
void drawFrame(World& w) {
    Director* d = Director::getInstance();
    w.renderer->beginFrame(kW, kH, d->getViewportPixels(), Rect(0, 0, kW, kH), Color4B(0, 0, 0, 255));
    w.scene->visit(*w.renderer, AffineTransform::identity());
    w.renderer->endFrame();
}

void BM_FrameUpdate(benchmark::State& state) {
    // Needed for its side effect: without it the scheduler would have no scene or actions to run
    // when this benchmark is the first or the only one chosen.
    World& w = world();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (int i = 0; i < 60; ++i) scheduler->update(1.f / 60);  // warm
    long before = bench::allocations;
    for (auto _ : state) scheduler->update(1.f / 60);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
    (void)w;
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

// CPU cost of building and submitting the frame.
void BM_FrameDrawSubmit(benchmark::State& state) {
    World& w = world();
    for (int i = 0; i < 10; ++i) drawFrame(w);
    // Completes the warm-up frames, so their queued work is not charged to the first timed one.
    glFinish();
    long before = bench::allocations;
    for (auto _ : state) {
        drawFrame(w);
        state.PauseTiming();
        glFinish();  // keep the driver's queue from growing between iterations
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
    // These figures describe the last frame alone, which can stand for the run because the scene
    // does not change between iterations.
    state.counters["draw_calls"] = w.renderer->drawCallsLastFrame();
    state.counters["quads"] = w.renderer->quadsLastFrame();
}
BENCHMARK(BM_FrameDrawSubmit)->Unit(benchmark::kMicrosecond);

// The engine's own share: the same traversal into a renderer that only counts quads.
void BM_FrameVisitOnly(benchmark::State& state) {
    World& w = world();
    bench::CountingRenderer counting;
    for (auto _ : state) {
        counting.beginFrame(kW, kH, Rect(), Rect(), Color4B());
        w.scene->visit(counting, AffineTransform::identity());
    }
    state.counters["quads"] = counting.quads;
}
BENCHMARK(BM_FrameVisitOnly)->Unit(benchmark::kMicrosecond);

// Including the rasterisation (Mesa's software rasteriser on a machine without a GPU).
void BM_FrameDrawFinished(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        drawFrame(w);
        // Inside the timed region here, where BM_FrameDrawSubmit pauses the clock round the same
        // call; the gap between the two results is roughly the rasterisation.
        glFinish();
    }
    state.counters["draw_calls"] = w.renderer->drawCallsLastFrame();
}
BENCHMARK(BM_FrameDrawFinished)->Unit(benchmark::kMicrosecond);

// The score label counting up: a new text every frame means a new layout.
void BM_LabelCountUp(benchmark::State& state) {
    World& w = world();
    // Built once, so making the strings does not show up in the allocation count. They differ in
    // the last digit alone, which keeps the number of glyphs equal.
    static const std::string texts[2] = {"Score\n123456", "Score\n123457"};
    int i = 0;
    // The loop begins with texts[0], so starting from the other text makes the first timed call a
    // real change too.
    w.score->setString(texts[1]);
    long before = bench::allocations;
    for (auto _ : state) w.score->setString(texts[i++ & 1]);
    state.counters["allocs_per_call"] =
        benchmark::Counter(double(bench::allocations - before) / double(state.iterations()));
}
BENCHMARK(BM_LabelCountUp)->Unit(benchmark::kMicrosecond);

}  // namespace
