// Real GL output on the headless context: pixels of colour quads and sprites, the
// letterbox mapping, clipping, tint, batching counts and the lost-context restore.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GLFixture.h"
#include "engine/Graphics.h"
#include "engine/LabelBMFont.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

using namespace engine;
using render_test::GLFixture;
using render_test::near;
using render_test::Pixel;

namespace {

Quad solidQuad(float x0, float y0, float x1, float y1, Color4B c) {
    Quad q{};
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{xs[i], ys[i], 0, 0, c.r, c.g, c.b, c.a};
    return q;
}

class GLRender : public GLFixture {};

TEST_F(GLRender, SolidQuadAndLetterboxBars) {
    // Design 32 x 64 shown on 64 x 64 pixels: bars of 16 pixels left and right.
    renderer->beginFrame(kSize, kSize, Rect(16, 0, 32, 64), Rect(0, 0, 32, 64), Color4B(0, 0, 40, 255));
    Quad red = solidQuad(0, 0, 32, 64, Color4B(255, 0, 0, 255));
    renderer->drawQuads(nullptr, &red, 1);
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(32, 32), Pixel{255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(16, 0), Pixel{255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(15, 32), Pixel{0, 0, 40, 255}, 0));
    EXPECT_TRUE(near(pixel(48, 63), Pixel{0, 0, 40, 255}, 0));
    EXPECT_EQ(renderer->drawCallsLastFrame(), 1);
}

TEST_F(GLRender, SpritePixelsLandWhereThePictureSays) {
    writeQuadrants("quad.png");
    Sprite* s = Sprite::create("quad.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    s->setPosition(32, 32);  // anchor at the centre
    s->setScale(8);          // 32 x 32 pixels, each texel 8 x 8
    begin();
    s->visit(*renderer, AffineTransform());
    renderer->endFrame();
    // Quadrant centres (framebuffer origin bottom-left).
    EXPECT_TRUE(near(pixel(24, 40), Pixel{255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(40, 40), Pixel{0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(24, 24), Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(40, 24), Pixel{255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(8, 8), Pixel{0, 0, 0, 255}, 0));  // outside

    // A negative x scale mirrors it around its anchor.
    s->setScaleX(-8);
    begin();
    s->visit(*renderer, AffineTransform());
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(24, 40), Pixel{0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(40, 40), Pixel{255, 0, 0, 255}));
}

TEST_F(GLRender, TintAndOpacityMultiplyThePicture) {
    writePicture("white.png", 2, 2, [](int, int) { return Pixel{255, 255, 255, 255}; });
    Sprite* s = Sprite::create("white.png");
    ASSERT_NE(s, nullptr);
    s->setAnchorPoint(Vec2(0, 0));
    s->setScale(32);
    s->setColor(Color3B(255, 128, 0));
    s->setOpacity(128);
    begin();
    s->visit(*renderer, AffineTransform());
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(10, 10), Pixel{128, 64, 0, 255}, 2));
}

TEST_F(GLRender, TrimmedAndRotatedAtlasFrames) {
    // 32 x 32 atlas: the frame "turned" is stored turned clockwise at (0,16), 4 wide and
    // 12 tall; its top row (y=16) is the picture's left column, painted red; the rest green.
    writePicture("atlas.png", 32, 32, [](int x, int y) {
        if (x < 4 && y >= 16 && y < 28) return y < 19 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
        if (x >= 16 && x < 26 && y < 6) return Pixel{0, 0, 255, 255};  // "trimmed"
        return Pixel{0, 0, 0, 0};
    });
    copyFixture("atlas2.plist");
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas2.plist"));

    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->getContentSize(), Size(12, 4));
    Quad q = turned->makeQuad(AffineTransform());
    // Bottom-left of the picture comes from the region's top-left corner, bottom-right from its bottom-left.
    EXPECT_FLOAT_EQ(q.v[0].u, 0.f);
    EXPECT_FLOAT_EQ(q.v[0].v, 16.f / 32);
    EXPECT_FLOAT_EQ(q.v[1].u, 0.f);
    EXPECT_FLOAT_EQ(q.v[1].v, 28.f / 32);
    EXPECT_FLOAT_EQ(q.v[2].u, 4.f / 32);
    EXPECT_FLOAT_EQ(q.v[3].v, 28.f / 32);

    turned->setAnchorPoint(Vec2(0, 0));
    turned->setScale(4);  // 48 x 16 pixels
    begin();
    turned->visit(*renderer, AffineTransform());
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(4, 8), Pixel{255, 0, 0, 255}));   // left part red
    EXPECT_TRUE(near(pixel(40, 8), Pixel{0, 255, 0, 255}));  // right part green

    // The trimmed frame keeps its 16 x 16 content size; its 10 x 6 picture sits at (5, 4).
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getContentSize(), Size(16, 16));
    trimmed->setAnchorPoint(Vec2(0, 0));
    trimmed->setScale(4);
    begin();
    trimmed->visit(*renderer, AffineTransform());
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(5 * 4 + 6, 4 * 4 + 6), Pixel{0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(15 * 4 - 6, 10 * 4 - 6), Pixel{0, 0, 255, 255}));  // a texel in from the edge
    EXPECT_TRUE(near(pixel(5 * 4 - 2, 4 * 4 + 2), Pixel{0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(8 * 4, 10 * 4 + 2), Pixel{0, 0, 0, 255}));

    // Showing another frame takes that frame's untrimmed size.
    turned->setDisplayFrame(trimmed->displayFrame());
    EXPECT_TRUE(turned->isFrameDisplayed(*cache->getSpriteFrameByName("trimmed.png")));
    EXPECT_EQ(turned->getContentSize(), Size(16, 16));
    EXPECT_EQ(cache->nameOfFrame(turned->displayFrame()), "trimmed.png");
}

TEST_F(GLRender, ScissorClipsInDesignCoordinates) {
    // Design 32 x 32 on 64 x 64 pixels: the clip (0,0)-(8,8) covers 16 x 16 pixels.
    begin(Color4B(0, 0, 0, 255), 32, 32);
    renderer->pushScissor(Rect(0, 0, 8, 8));
    renderer->pushScissor(Rect(4, 4, 100, 100));  // nested: intersection (4,4)-(8,8)
    Quad red = solidQuad(0, 0, 32, 32, Color4B(255, 0, 0, 255));
    renderer->drawQuads(nullptr, &red, 1);
    renderer->popScissor();
    Quad green = solidQuad(0, 0, 2, 2, Color4B(0, 255, 0, 255));
    renderer->drawQuads(nullptr, &green, 1);
    renderer->popScissor();
    renderer->popScissor();  // one too many: ignored
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(12, 12), Pixel{255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(6, 12), Pixel{0, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(17, 17), Pixel{0, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(1, 1), Pixel{0, 255, 0, 255}, 0));

    // A clip of no real size (NaN or infinite) clips everything or nothing, never crashes.
    begin();
    renderer->pushScissor(Rect(0, 0, std::numeric_limits<float>::infinity(), 1e30f));
    red = solidQuad(0, 0, 64, 64, Color4B(255, 0, 0, 255));
    renderer->drawQuads(nullptr, &red, 1);
    renderer->pushScissor(Rect(std::nanf(""), 0, 10, 10));
    renderer->drawQuads(nullptr, &green, 1);
    renderer->popScissor();
    renderer->popScissor();
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(60, 60), Pixel{255, 0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(1, 1), Pixel{255, 0, 0, 255}, 0));
}

TEST_F(GLRender, DrawCallsSplitOnlyOnTextureBlendOrClip) {
    writeQuadrants("a.png");
    writeQuadrants("b.png");
    Sprite* a1 = Sprite::create("a.png");
    Sprite* a2 = Sprite::create("a.png");
    Sprite* b = Sprite::create("b.png");
    ASSERT_TRUE(a1 && a2 && b);
    EXPECT_EQ(a1->getTexture(), a2->getTexture());  // one cached texture
    auto frame = [&](std::initializer_list<Sprite*> sprites) {
        begin();
        for (Sprite* s : sprites) s->visit(*renderer, AffineTransform());
        renderer->endFrame();
        return renderer->drawCallsLastFrame();
    };
    EXPECT_EQ(frame({a1, a2}), 1);
    EXPECT_EQ(frame({a1, b}), 2);
    EXPECT_EQ(frame({a1, b, a2}), 3);
    EXPECT_EQ(frame({a1, a2, b}), 2);
    a2->setBlendMode(BlendMode::Additive);
    EXPECT_EQ(frame({a1, a2}), 2);
    a2->setBlendMode(BlendMode::Alpha);

    begin();
    a1->visit(*renderer, AffineTransform());
    renderer->pushScissor(Rect(0, 0, 10, 10));
    a2->visit(*renderer, AffineTransform());
    renderer->popScissor();
    renderer->endFrame();
    EXPECT_EQ(renderer->drawCallsLastFrame(), 2);

    // A 9-slice box draws its nine pieces in one call; a label its glyphs in one per page.
    Scale9Sprite* box = Scale9Sprite::create("a.png");
    ASSERT_NE(box, nullptr);
    box->setPreferredSize(Size(40, 30));
    begin();
    box->visit(*renderer, AffineTransform());
    renderer->endFrame();
    EXPECT_EQ(renderer->drawCallsLastFrame(), 1);
    EXPECT_EQ(renderer->quadsLastFrame(), 9);
}

TEST_F(GLRender, LostContextRestoreGivesTheSamePicture) {
    writeQuadrants("quad.png");
    Sprite* s = Sprite::create("quad.png");
    ASSERT_NE(s, nullptr);
    s->retain();
    s->setPosition(32, 32);
    s->setScale(8);
    auto draw = [&] {
        begin(Color4B(10, 20, 30, 255));
        Quad bar = solidQuad(0, 0, 64, 8, Color4B(200, 100, 0, 255));
        renderer->drawQuads(nullptr, &bar, 1);
        s->visit(*renderer, AffineTransform());
        renderer->endFrame();
        Image img;
        EXPECT_TRUE(readFramebuffer(0, 0, kSize, kSize, img));
        return img.rgba;
    };
    const auto before = draw();

    // A new context replaces the old one, as after the app returns to the foreground:
    // every GL name the engine held is now meaningless.
    auto fresh = HeadlessGLContext::create(kSize, kSize);
    ASSERT_NE(fresh, nullptr);
    context.reset();
    fresh->makeCurrent();
    context = std::move(fresh);
    EXPECT_EQ(restoreGraphicsContext(), 0);
    const auto after = draw();
    EXPECT_TRUE(before == after);
    s->release();
}

TEST_F(GLRender, ScreenshotFileHasTheFramebuffer) {
    begin(Color4B(0, 255, 0, 255));
    Quad red = solidQuad(0, 32, 64, 64, Color4B(255, 0, 0, 255));  // top half
    renderer->drawQuads(nullptr, &red, 1);
    renderer->endFrame();
    const std::string path = dir + "/shot.png";
    ASSERT_TRUE(saveFramebufferPNG(path, kSize, kSize));
    Image img;
    FileUtils::getInstance()->purgeCachedEntries();
    ASSERT_TRUE(loadPNG(path, img));
    ASSERT_EQ(img.width, kSize);
    EXPECT_EQ(img.rgba[0], 255);  // first row of the file is the top: red
    EXPECT_EQ(img.rgba[1], 0);
    const size_t last = (size_t(kSize) * kSize - 1) * 4;
    EXPECT_EQ(img.rgba[last + 1], 255);  // bottom row green
    EXPECT_FALSE(saveFramebufferPNG("/nonexistent-dir/x.png", kSize, kSize));
}

TEST_F(GLRender, MissingOrDamagedPicturesGiveNull) {
    EXPECT_EQ(Sprite::create("nothing.png"), nullptr);
    scratch.write("bad.png", "not a png");
    EXPECT_EQ(Sprite::create("bad.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::create("bad.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
}

}  // namespace
