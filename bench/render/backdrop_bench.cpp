// A partial frame shaped like the pause dialog: a full background, 25 tiles with their
// icons, a dim over everything, then a pulsing button that is the only thing moving; one
// damage rectangle around the button, 640 x 1136 on the headless context. Drawn with the
// renderer's cached backdrop (arg 1) and without it (arg 0), rasterisation included.
#include <benchmark/benchmark.h>
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/GLRenderer.h"
#include "engine/HeadlessContext.h"
#include "engine/Image.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

// Draws a pause-like picture again and again with just the button changing size, and times each
// frame until GL has finished it. world() makes the context, renderer and texture once and keeps
// them for the whole process, so both runs share one renderer and each must set the backdrop mode
// itself. drawFrame submits everything from back to front, still parts included, and closes with
// one damage rectangle.
constexpr int kW = 640, kH = 1136;

// Corners run (x, y), (x + w, y), (x, y + h), (x + w, y + h), and v runs against y: 1 at y, 0 at y
// + h.
Quad box(float x, float y, float w, float h, Color4B c) {
    Quad q{};
    const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{xs[i], ys[i], us[i], vs[i], c.r, c.g, c.b, c.a};
    return q;
}

struct World {
    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLRenderer> renderer;
    std::shared_ptr<Texture2D> texture;
};

World& world() {
    static World* w = [] {
        auto* wp = new World();
        wp->context = HeadlessGLContext::create(kW, kH);
        if (!wp->context) {
            std::fprintf(stderr, "no headless GL: %s\n", HeadlessGLContext::lastError().c_str());
            std::exit(1);
        }
        wp->renderer = std::make_unique<GLRenderer>();
        Image img;
        img.width = img.height = 66;
        img.rgba.resize(66 * 66 * 4);
        // The product wraps at 256, so byte 37 gives 259 and is stored as 3. Alpha varies as well:
        // 21 in the first pixel, 49 in the second.
        for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = uint8_t(i * 7);
        wp->texture = Texture2D::createWithImage(img);
        return wp;
    }();
    return *w;
}

void drawFrame(World& w, int frame) {
    GLRenderer& r = *w.renderer;
    r.beginPartialFrame(kW, kH, Rect(0, 0, kW, kH), Rect(0, 0, kW, kH), Color4B(0, 0, 0, 255));
    const Quad background = box(0, 0, kW, kH, Color4B(200, 220, 255, 255));
    r.drawQuads(w.texture.get(), &background, 1);
    for (int i = 0; i < 25; ++i) {
        const float x = 80.f + 66.f * float(i % 5) + 60.f, y = 420.f + 66.f * float(i / 5) - 60.f;
        const Quad tile = box(x, y, 66, 66, Color4B(255, 255, 255, 255));
        const Quad icon = box(x + 8, y + 8, 50, 50, Color4B(255, 255, 255, 200));
        r.drawQuads(w.texture.get(), &tile, 1);
        r.drawQuads(w.texture.get(), &icon, 1);
    }
    const Quad dim = box(0, 0, kW, kH, Color4B(0, 0, 0, 125));
    r.drawQuads(nullptr, &dim, 1);
    const float grow = 12.f * std::sin(float(frame) * 0.2f);
    const Quad button = box(140 - grow, 510 - grow / 3, 360 + 2 * grow, 100 + 2 * grow / 3, Color4B(255, 255, 255, 255));
    r.drawQuads(w.texture.get(), &button, 1);
    // With grow at 12 the button spans x 128 to 512 and y 506 to 614. This rectangle spans 124 to
    // 516 and 503 to 627, so it holds the widest swing; change the two together.
    const std::vector<PixelRect> rects{PixelRect{124, 503, 392, 124}};
    r.endPartialFrame(&rects);
}

void BM_PulseOverStillThings(benchmark::State& state) {
    World& w = world();
    w.renderer->setBackdropEnabled(state.range(0) != 0);
    int frame = 0;
    for (int i = 0; i < 4; ++i) drawFrame(w, frame++);  // the backdrop made
    glFinish();
    for (auto _ : state) {
        drawFrame(w, frame++);
        glFinish();
    }
    state.counters["backdrop_rects"] = w.renderer->backdropRectsLastFrame();
    state.counters["quads"] = w.renderer->quadsLastFrame();
    state.counters["backdrop_bytes"] = double(w.renderer->backdropBytes());
}
// Real time is used because a software rasteriser may work on other threads, whose time the
// benchmark thread's CPU clock would miss.
BENCHMARK(BM_PulseOverStillThings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
