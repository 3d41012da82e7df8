#pragma once
// A headless GL context with the engine renderer, and pictures written to a scratch
// folder that the file-lookup service serves.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/FileUtils.h"
#include "engine/GLRenderer.h"
#include "engine/Graphics.h"
#include "engine/HeadlessContext.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "support/TempDir.h"

namespace render_test {

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}

// Channels within tol of each other (linear filtering and blending round).
inline ::testing::AssertionResult near(const Pixel& got, const Pixel& want, int tol = 2) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
        std::abs(got.a - want.a) <= tol)
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << "got " << got << " want " << want;
    return ::testing::AssertionFailure() << os.str();
}

class GLFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        context = engine::HeadlessGLContext::create(kSize, kSize);
        ASSERT_NE(context, nullptr) << engine::HeadlessGLContext::lastError();
        renderer = std::make_unique<engine::GLRenderer>();
        engine::Renderer::setCurrent(renderer.get());
        ASSERT_FALSE(scratch.path().empty());
        dir = scratch.path();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setResourceRoot(dir);
    }

    void TearDown() override {
        // Whatever a test drew, the renderer must not have made an invalid GL call.
        if (context) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        engine::AutoreleasePool::instance().drain();  // nodes go while their textures' context lives
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::Renderer::setCurrent(nullptr);
        renderer.reset();
        context.reset();
    }

    // Starts a frame showing the design area w x h on the whole framebuffer.
    void begin(engine::Color4B clear = engine::Color4B(0, 0, 0, 255), float w = kSize, float h = kSize) {
        renderer->beginFrame(kSize, kSize, engine::Rect(0, 0, kSize, kSize), engine::Rect(0, 0, w, h), clear);
    }

    // Pixel at framebuffer (x, y), origin bottom-left.
    Pixel pixel(int x, int y) {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));  // the read below would clear it
        engine::Image img;
        EXPECT_TRUE(engine::readFramebuffer(x, y, 1, 1, img));
        if (img.rgba.size() < 4) return {-1, -1, -1, -1};
        return {img.rgba[0], img.rgba[1], img.rgba[2], img.rgba[3]};
    }

    // Writes an image of w x h whose pixel (x, y) (top-left origin) is f(x, y).
    template <class F>
    void writePicture(const std::string& name, int w, int h, F f) {
        engine::Image img;
        img.width = w;
        img.height = h;
        img.rgba.resize(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Pixel p = f(x, y);
                uint8_t* o = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                o[0] = uint8_t(p.r);
                o[1] = uint8_t(p.g);
                o[2] = uint8_t(p.b);
                o[3] = uint8_t(p.a);
            }
        ASSERT_TRUE(engine::writePNG(dir + "/" + name, img));
    }

    // A file of tests/render/fixtures, served from the scratch folder.
    void copyFixture(const std::string& name) {
        ASSERT_TRUE(std::filesystem::copy_file(std::string(RENDER_FIXTURES_DIR) + "/" + name, scratch.file(name)));
    }

    // 4 x 4 picture: quadrants red (top-left), green (top-right), blue (bottom-left), white.
    void writeQuadrants(const std::string& name) {
        writePicture(name, 4, 4, [](int x, int y) {
            if (y < 2) return x < 2 ? Pixel{255, 0, 0, 255} : Pixel{0, 255, 0, 255};
            return x < 2 ? Pixel{0, 0, 255, 255} : Pixel{255, 255, 255, 255};
        });
    }

    std::unique_ptr<engine::HeadlessGLContext> context;
    std::unique_ptr<engine::GLRenderer> renderer;
    TempDir scratch;  // removed after TearDown
    std::string dir;
};

}  // namespace render_test
