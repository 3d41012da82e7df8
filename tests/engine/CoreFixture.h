/*
 * Puts the shared director singleton into a known state before each test and swaps the current
 * renderer for one that only stores calls. SetUp resets first, then sets sizes and renderer, and
 * only then runs a scene; TearDown undoes this and drains the autorelease pool last. Tests advance
 * time with frames() and read the renderer's lists afterwards.
 */
#pragma once
// Shared test scaffolding: a renderer that records what it is asked to draw, and
// a fixture that gives every test a clean director with a running scene.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace enginetest {

class RecordingRenderer : public engine::Renderer {
public:
    struct Frame {
        int fbWidth, fbHeight;
        engine::Rect viewport, design;
    };
    std::vector<Frame> frames;
    // Runs in step with textures and scissorDepthAtQuad: the same index in all three describes one
    // quad.
    std::vector<engine::Quad> quads;            // every quad, in submission order
    std::vector<const engine::Texture2D*> textures;
    std::vector<engine::Rect> scissors;         // pushes
    std::vector<int> scissorDepthAtQuad;        // nesting depth when each quad came
    // Open scissors at this moment: pushes raise it, pops lower it, and it returns to 0 when they
    // balance.
    int depth = 0;
    int pops = 0;

    void beginFrame(int w, int h, const engine::Rect& vp, const engine::Rect& design, engine::Color4B) override {
        frames.push_back({w, h, vp, design});
    }
    void endFrame() override {}
    void drawQuads(const engine::Texture2D* t, const engine::Quad* q, int n, engine::BlendMode) override {
        for (int i = 0; i < n; ++i) {
            quads.push_back(q[i]);
            // Stored once per quad, not once per call, to keep the lists' indexes aligned.
            textures.push_back(t);
            scissorDepthAtQuad.push_back(depth);
        }
    }
    void pushScissor(const engine::Rect& r) override {
        scissors.push_back(r);
        ++depth;
    }
    void popScissor() override {
        --depth;
        ++pops;
    }
    void flush() override {}
    int drawCallsLastFrame() const override { return 0; }
    // Leaves depth alone, since it is live nesting state and not part of the record.
    void clear() {
        frames.clear();
        quads.clear();
        textures.clear();
        scissors.clear();
        scissorDepthAtQuad.clear();
        pops = 0;
    }
};

class CoreTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    // A derived fixture that overrides this must call it first, because director and scene are
    // null until then.
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(640, 1136);
        director->setDesignResolutionSize(640, 1136);
        previousRenderer = engine::Renderer::current();
        engine::Renderer::setCurrent(&renderer);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        // The scenes go while the recording renderer is still current; the previous one returns
        // only afterwards.
        director->reset();
        engine::Renderer::setCurrent(previousRenderer);
        engine::AutoreleasePool::instance().drain();
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    RecordingRenderer renderer;
    engine::Renderer* previousRenderer = nullptr;
};

}  // namespace enginetest
