/*
 * Exercises the offscreen GL context with raw GL clears whose results are then checked in the
 * pixels read back. The first test follows one picture from framebuffer to image to PNG file and
 * back again; the others change the size or ask for an unusable one. No window takes part, and
 * drawing relies on the context having bound its own framebuffer.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <unistd.h>

#include "engine/HeadlessContext.h"
#include "engine/Image.h"

using engine::HeadlessGLContext;

namespace {
// Rows run from the top with four bytes a pixel: in a 40-wide image (5, 29) starts at byte (29 *
// 40 + 5) * 4 = 4660. The pointer leads into the image's own buffer, and the coordinates are not
// range-checked.
const uint8_t* pixelAt(const engine::Image& img, int x, int y) {
    return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
}
}  // namespace

TEST(HeadlessContext, DrawsIntoAnOffscreenFramebufferAndReadsItBackTopDown) {
    auto ctx = HeadlessGLContext::create(40, 30);
    ASSERT_NE(ctx, nullptr) << HeadlessGLContext::lastError();
    EXPECT_EQ(ctx->width(), 40);
    EXPECT_EQ(ctx->height(), 30);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), ctx->framebuffer());

    // Red everywhere, then green in the bottom 10 rows (GL's origin is bottom-left).
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 40, 10);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    engine::Image img = ctx->readPixels();
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 30);
    // The green band is GL rows 0 to 9, which the flipped image holds as rows 20 to 29, so row 0
    // must be red.
    const uint8_t* top = pixelAt(img, 5, 0);
    const uint8_t* bottom = pixelAt(img, 5, 29);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[1], 255);
    EXPECT_EQ(bottom[3], 255);

    const std::string path = ::testing::TempDir() + "headless_context_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(ctx->savePNG(path));
    engine::Image back;
    ASSERT_TRUE(engine::loadPNG(path, back));
    EXPECT_EQ(back.rgba, img.rgba);
    std::remove(path.c_str());

    EXPECT_FALSE(ctx->savePNG("/nonexistent-dir/x.png"));
}

TEST(HeadlessContext, ResizeGivesAFramebufferOfTheNewSize) {
    auto ctx = HeadlessGLContext::create(16, 16);
    ASSERT_NE(ctx, nullptr) << HeadlessGLContext::lastError();
    ASSERT_TRUE(ctx->resize(64, 20));
    EXPECT_EQ(ctx->width(), 64);
    EXPECT_EQ(ctx->height(), 20);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), ctx->framebuffer());
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    engine::Image img = ctx->readPixels();
    ASSERT_EQ(img.width, 64);
    // (63, 19) is the last pixel of a 64 x 20 image, so the clear must have covered the new size.
    EXPECT_EQ(pixelAt(img, 63, 19)[2], 255);
    EXPECT_FALSE(ctx->resize(0, 10));
}

TEST(HeadlessContext, RefusesAnEmptySize) {
    EXPECT_EQ(HeadlessGLContext::create(0, 10), nullptr);
    EXPECT_FALSE(HeadlessGLContext::lastError().empty());
}
