// The backdrop's decisions for each rectangle of a partial frame, without GL: frames are
// lists of quads with their batch state, as the renderer records them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/BackdropCache.h"

using namespace engine;
using Step = BackdropCache::Step;

namespace {

Quad rectQuad(float x, float y, float w, float h, uint8_t alpha = 255) {
    Quad q{};
    const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{xs[i], ys[i], 0.f, 0.f, 10, 20, 30, alpha};
    return q;
}

// A frame of 400 x 400 pixels showing 400 x 400 world units: three full layers under a
// button that can move, each its own batch.
struct FakeFrame {
    std::vector<Quad> quads;
    std::vector<BackdropBatch> batches;
    BackdropFrameKey key;

    FakeFrame() {
        key.fbWidth = key.fbHeight = 400;
        key.viewport = Rect(0, 0, 400, 400);
        key.design = Rect(0, 0, 400, 400);
        for (int layer = 0; layer < 3; ++layer) add(rectQuad(0, 0, 400, 400, uint8_t(100 + layer)), 1 + layer);
    }
    void add(const Quad& q, std::uint64_t texture) {
        BackdropBatch b;
        b.texture = texture;
        b.version = 1;
        b.first = quads.size();
        b.count = 1;
        batches.push_back(b);
        quads.push_back(q);
    }
    FakeFrame& withButton(float size) {
        add(rectQuad(100, 100, size, size), 9);
        return *this;
    }
    BackdropFrame view() const {
        return BackdropFrame{key, quads.data(), quads.size(), batches.data(), batches.size()};
    }
};

const PixelRect kButtonRect{90, 90, 80, 80};

// Two frames of the button pulsing over the still layers (kept in a and b); the second
// is left open, its rectangles not yet planned.
void twoPulses(BackdropCache& cache, FakeFrame& a, FakeFrame& b) {
    a = FakeFrame().withButton(60);
    b = FakeFrame().withButton(61);
    cache.beginFrame(a.view(), BackdropFrame{});
    cache.endFrame();
    cache.beginFrame(b.view(), a.view());
}

TEST(BackdropCache, BuildsOnceTheBottomRepeatsThenUsesAndExtends) {
    BackdropCache cache;
    FakeFrame f1 = FakeFrame().withButton(60);
    cache.beginFrame(f1.view(), BackdropFrame{});
    EXPECT_EQ(cache.plan(kButtonRect).step, Step::Draw) << "nothing to compare with: no picture yet";
    cache.endFrame();

    FakeFrame f2 = FakeFrame().withButton(62);
    cache.beginFrame(f2.view(), f1.view());
    BackdropCache::Plan p = cache.plan(kButtonRect);
    ASSERT_EQ(p.step, Step::Rebuild);
    EXPECT_EQ(p.quads, 3u) << "the three still layers, not the button";
    EXPECT_EQ(p.box.x, 0) << "from the framebuffer's corner";
    EXPECT_EQ(p.box.y, 0);
    EXPECT_GT(p.box.w, kButtonRect.x + kButtonRect.w) << "with room for the button to grow";
    EXPECT_GT(p.box.h, kButtonRect.y + kButtonRect.h);
    EXPECT_LE(p.box.w, 400);
    cache.filled(kButtonRect);
    cache.endFrame();

    FakeFrame f3 = FakeFrame().withButton(58);
    cache.beginFrame(f3.view(), f2.view());
    EXPECT_EQ(cache.plan(kButtonRect).step, Step::Use);
    EXPECT_EQ(cache.plan(PixelRect{95, 95, 60, 60}).step, Step::Use) << "inside what was filled";
    const BackdropCache::Plan grown = cache.plan(PixelRect{85, 85, 90, 90});
    EXPECT_EQ(grown.step, Step::Extend) << "inside the box, not yet filled";
    EXPECT_EQ(grown.box, p.box);
    cache.filled(PixelRect{85, 85, 90, 90});
    EXPECT_EQ(cache.plan(kButtonRect).step, Step::Use);
    const BackdropCache::Plan far = cache.plan(PixelRect{300, 300, 50, 50});
    EXPECT_EQ(far.step, Step::Rebuild) << "outside the box: a bigger picture";
    EXPECT_GE(far.box.w, 350);
    EXPECT_GE(far.box.h, 350);
    cache.endFrame();

    // The button stops: the bottom that stands still now reaches further, so the
    // picture is made again with it.
    FakeFrame f4 = FakeFrame().withButton(58).withButton(20);
    FakeFrame f5 = FakeFrame().withButton(58).withButton(21);
    cache.beginFrame(f4.view(), f3.view());
    cache.endFrame();
    cache.beginFrame(f5.view(), f4.view());
    const BackdropCache::Plan longer = cache.plan(kButtonRect);
    EXPECT_EQ(longer.step, Step::Rebuild);
    EXPECT_EQ(longer.quads, 4u);
    cache.endFrame();
}

// What the picture was made of changes under the button: it is not used, and a new
// picture starts only from what the last two frames share.
struct Change {
    const char* what;
    void (*apply)(FakeFrame&);
    std::size_t shared;  // quads the changed frame shares with the one before
};

TEST(BackdropCache, AnyChangeBelowTheButtonStopsThePicture) {
    const Change changes[] = {
        {"a still quad's colour", [](FakeFrame& f) { f.quads[1].v[2].g = 99; }, 1},
        {"a still quad moved by a hair", [](FakeFrame& f) { f.quads[2].v[0].x = 0.001f; }, 2},
        {"the texture's content", [](FakeFrame& f) { f.batches[0].version = 2; }, 0},
        {"another texture in its place", [](FakeFrame& f) { f.batches[1].texture = 77; }, 1},
        {"the blending", [](FakeFrame& f) { f.batches[2].blend = BlendMode::Additive; }, 2},
        {"a clip", [](FakeFrame& f) {
             f.batches[1].clipped = true;
             f.batches[1].clip = Rect(0, 0, 200, 200);
         }, 1},
        {"the clear colour", [](FakeFrame& f) { f.key.clear = Color4B(1, 2, 3, 4); }, 0},
        {"the framebuffer's size", [](FakeFrame& f) { f.key.fbWidth = 401; }, 0},
        {"the design rectangle", [](FakeFrame& f) { f.key.design = Rect(0, 0, 400, 401); }, 0},
        {"a quad fewer", [](FakeFrame& f) {
             f.quads.erase(f.quads.begin() + 2);
             f.batches.erase(f.batches.begin() + 2);
             f.batches[2].first = 2;
         }, 2},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        BackdropCache cache;
        FakeFrame a, b;
        twoPulses(cache, a, b);
        ASSERT_EQ(cache.plan(kButtonRect).step, Step::Rebuild);
        cache.filled(kButtonRect);
        cache.endFrame();

        FakeFrame changed = FakeFrame().withButton(62);
        c.apply(changed);
        EXPECT_EQ(commonPrefix(changed.view(), b.view()), c.shared);
        cache.beginFrame(changed.view(), b.view());
        const BackdropCache::Plan p = cache.plan(kButtonRect);
        EXPECT_NE(p.step, Step::Use);
        EXPECT_NE(p.step, Step::Extend);
        if (p.step == Step::Rebuild) {
            EXPECT_EQ(p.quads, c.shared);
        }
        cache.endFrame();
    }
}

TEST(BackdropCache, BuildsOnlyWhenItPays) {
    // Still quads that hold less than one rectangle of fragments cost less to draw than a
    // copy; one whole layer is worth copying: the copy is texel for pixel, unfiltered and
    // unblended, which a software rasteriser does far faster than a filtered layer.
    struct Case {
        const char* what;
        std::vector<Quad> still;
        bool builds;
    };
    const std::vector<Case> cases = {
        {"one layer over the whole rectangle", {rectQuad(0, 0, 400, 400)}, true},
        {"two quads that together cover it", {rectQuad(0, 0, 130, 400), rectQuad(130, 0, 270, 400)}, true},
        {"a layer over half of it", {rectQuad(0, 0, 130, 400)}, false},
        {"three layers, none reaching it", std::vector<Quad>(3, rectQuad(300, 300, 100, 100)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackdropCache cache;
        FakeFrame a, b;
        a.quads.clear();
        a.batches.clear();
        for (const Quad& q : c.still) a.add(q, 1);
        b = a;
        a.withButton(60);
        b.withButton(61);
        cache.beginFrame(a.view(), BackdropFrame{});
        cache.endFrame();
        cache.beginFrame(b.view(), a.view());
        EXPECT_EQ(cache.plan(kButtonRect).step, c.builds ? Step::Rebuild : Step::Draw);
        EXPECT_EQ(cache.holds(), c.builds);
        cache.endFrame();
    }
}

TEST(BackdropCache, LetsThePictureGoWhenUnusedForAWhile) {
    BackdropCache cache;
    FakeFrame a, b;
    twoPulses(cache, a, b);
    ASSERT_EQ(cache.plan(kButtonRect).step, Step::Rebuild);
    cache.filled(kButtonRect);
    EXPECT_FALSE(cache.endFrame());
    for (int i = 1; i < BackdropCache::kIdleFrames; ++i) ASSERT_FALSE(cache.endFrame()) << i;
    EXPECT_TRUE(cache.endFrame()) << "the renderer frees the texture now";
    EXPECT_FALSE(cache.holds());
    EXPECT_TRUE(cache.valid().empty());
}

TEST(BackdropCache, RectanglesOutsideTheFrameAreDrawnAsUsual) {
    BackdropCache cache;
    FakeFrame a, b;
    twoPulses(cache, a, b);
    EXPECT_EQ(cache.plan(PixelRect{380, 380, 40, 40}).step, Step::Draw);
    EXPECT_EQ(cache.plan(PixelRect{10, 10, 0, 5}).step, Step::Draw);
}

}  // namespace
