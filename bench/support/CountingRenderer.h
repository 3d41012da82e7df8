#pragma once
// A renderer that draws nothing and counts the quads it is handed, so a benchmark
// measures the engine's own traversal without any GL driver.
#include <benchmark/benchmark.h>

#include "engine/Renderer.h"

namespace bench {

class CountingRenderer : public engine::Renderer {
public:
    long quads = 0;  // since the last beginFrame

    void beginFrame(int, int, const engine::Rect&, const engine::Rect&, engine::Color4B) override { quads = 0; }
    void endFrame() override {}
    void drawQuads(const engine::Texture2D*, const engine::Quad* q, int count, engine::BlendMode) override {
        quads += count;
        benchmark::DoNotOptimize(q);
    }
    void pushScissor(const engine::Rect&) override {}
    void popScissor() override {}
    void flush() override {}
    int drawCallsLastFrame() const override { return 0; }
};

}  // namespace bench
