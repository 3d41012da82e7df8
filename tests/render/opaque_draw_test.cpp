// Batches that hide what is under them are drawn with blending off: the pictures must be
// those of blending every batch, pixel for pixel, and everything that can show through
// (a faded vertex, a transparent texel, additive light, a render target's contents)
// must stay blended.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "GLFixture.h"
#include "engine/RenderTarget.h"

using namespace engine;
using render_test::GLFixture;

namespace {

// A quad from corner (x, y), w x h, turned by `turn` radians about its centre, showing
// all of the texture; vertex `faded` (0..3, or -1 for none) gets alpha 254.
Quad pictureQuad(float x, float y, float w, float h, float turn, Color4B c, int faded = -1) {
    const float cx = x + w / 2, cy = y + h / 2, cs = std::cos(turn), sn = std::sin(turn);
    const float dx[4] = {-w / 2, w / 2, -w / 2, w / 2}, dy[4] = {-h / 2, -h / 2, h / 2, h / 2};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    Quad q{};
    for (int i = 0; i < 4; ++i)
        q.v[i] = QuadVertex{cx + dx[i] * cs - dy[i] * sn, cy + dx[i] * sn + dy[i] * cs, us[i], vs[i], c.r, c.g, c.b,
                            uint8_t(i == faded ? 254 : c.a)};
    return q;
}

// An 8 x 8 picture of varied colours; texel (tx, ty) gets alpha `hole` when asked.
Image picture(int holeX = -1, int holeY = -1, uint8_t hole = 255) {
    Image img;
    img.width = img.height = 8;
    img.rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &img.rgba[size_t(y * 8 + x) * 4];
            p[0] = uint8_t(30 * x + 10);
            p[1] = uint8_t(29 * y + 7);
            p[2] = uint8_t((x * y * 13) % 256);
            p[3] = (x == holeX && y == holeY) ? hole : 255;
        }
    return img;
}

class OpaqueDraw : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Image back = picture();
        for (size_t i = 3; i < back.rgba.size(); i += 4) back.rgba[i] = 180;
        translucent = Texture2D::createWithImage(back);
        opaqueBack = Texture2D::createWithImage(picture());
        ASSERT_TRUE(translucent && opaqueBack);
    }

    // A busy backdrop (an opaque picture, a translucent one over a partly transparent
    // clear), the subject, then a translucent bar across it: that one blends again.
    void scene(const Texture2D* subject, const Quad& quad, BlendMode blend) {
        const Quad under = pictureQuad(0, 0, 40, 64, 0, Color4B(255, 255, 255, 255));
        const Quad veil = pictureQuad(20, 0, 44, 64, 0, Color4B(255, 255, 255, 255));
        const Quad bar = pictureQuad(0, 40, 64, 10, 0, Color4B(90, 200, 40, 120));  // its own batch
        renderer->drawQuads(opaqueBack.get(), &under, 1);
        renderer->drawQuads(translucent.get(), &veil, 1);
        renderer->drawQuads(subject, &quad, 1, blend);
        renderer->drawQuads(translucent.get(), &bar, 1);
    }

    std::vector<uint8_t> capture() {
        Image img;
        EXPECT_TRUE(readFramebuffer(0, 0, kSize, kSize, img));
        return img.rgba;
    }

    struct Drawn {
        std::vector<uint8_t> whole, partial;
        int wholeUnblended = 0, partialUnblended = 0;
    };
    // The scene as a whole frame, then as a partial frame of one rectangle over a
    // different picture, with the opaque rule on or off.
    // The backdrop is off so the partial frame draws every batch in the rectangle.
    Drawn draw(const Texture2D* subject, const Quad& quad, BlendMode blend, bool opaqueRule) {
        renderer->setOpaqueUnblended(opaqueRule);
        renderer->setBackdropEnabled(false);
        Drawn d;
        const Color4B clear(10, 20, 30, 60);
        begin(clear);
        scene(subject, quad, blend);
        renderer->endFrame();
        d.whole = capture();
        d.wholeUnblended = renderer->unblendedDrawsLastFrame();

        begin(Color4B(255, 0, 255, 255));
        renderer->endFrame();
        renderer->beginPartialFrame(kSize, kSize, Rect(0, 0, kSize, kSize), Rect(0, 0, kSize, kSize), clear);
        scene(subject, quad, blend);
        const std::vector<PixelRect> rects = {PixelRect{8, 12, 40, 44}};
        renderer->endPartialFrame(&rects);
        d.partial = capture();
        d.partialUnblended = renderer->unblendedDrawsLastFrame();
        return d;
    }

    std::shared_ptr<Texture2D> translucent, opaqueBack;
};

struct Case {
    const char* what;
    std::function<std::shared_ptr<Texture2D>()> texture;  // none: a solid quad
    Color4B colour;
    int fadedVertex;
    BlendMode blend;
    bool opaque;  // what the texture says of itself
    bool unblended;
};

TEST_F(OpaqueDraw, UnblendedWhereNothingShowsThroughAndPixelsEqualBlending) {
    const auto fromImage = [](Image img) {
        return [img] { return Texture2D::createWithImage(img); };
    };
    const auto fromFileThenReloaded = [this](Image first, bool firstOpaque, Image second) {
        return [this, first, firstOpaque, second] {
            EXPECT_TRUE(writePNG(dir + "/subject.png", first));
            auto tex = Texture2D::createWithFile("subject.png");
            EXPECT_TRUE(tex && tex->isOpaque() == firstOpaque);
            const std::uint64_t version = tex ? tex->version() : 0;
            EXPECT_TRUE(writePNG(dir + "/subject.png", second));
            EXPECT_TRUE(tex && tex->reload());
            EXPECT_TRUE(tex && tex->version() != version);
            return tex;
        };
    };
    const Color4B white(255, 255, 255, 255), tinted(250, 180, 90, 255);
    const Case cases[] = {
        {"an opaque picture", fromImage(picture()), white, -1, BlendMode::Alpha, true, true},
        {"an opaque picture, tinted", fromImage(picture()), tinted, -1, BlendMode::Alpha, true, true},
        {"an opaque picture, premultiplied", fromImage(picture()), white, -1, BlendMode::Premultiplied, true, true},
        {"a solid quad", nullptr, tinted, -1, BlendMode::Alpha, true, true},
        {"a picture faded at one vertex", fromImage(picture()), white, 2, BlendMode::Alpha, true, false},
        {"a faded picture, premultiplied", fromImage(picture()), white, 0, BlendMode::Premultiplied, true, false},
        {"a faded solid quad", nullptr, tinted, 3, BlendMode::Alpha, true, false},
        {"a picture with one transparent texel", fromImage(picture(5, 2, 0)), white, -1, BlendMode::Alpha, false,
         false},
        {"a picture with one texel at 254", fromImage(picture(0, 7, 254)), white, -1, BlendMode::Alpha, false, false},
        {"an opaque picture drawn additive", fromImage(picture()), white, -1, BlendMode::Additive, true, false},
        {"a solid quad drawn additive", nullptr, tinted, -1, BlendMode::Additive, true, false},
        {"a render target filled opaque",
         [this] {
             auto target = RenderTarget::create(8, 8);
             EXPECT_NE(target, nullptr);
             if (!target) return std::shared_ptr<Texture2D>();
             begin();
             target->begin(*renderer, Rect(0, 0, 8, 8), Color4B(200, 60, 20, 255));
             target->end();
             renderer->endFrame();
             return target->texture();  // outlives the target: its pixels stay
         },
         white, -1, BlendMode::Premultiplied, false, false},
        {"a picture re-uploaded from opaque to transparent", fromFileThenReloaded(picture(), true, picture(3, 3, 40)),
         white, -1, BlendMode::Alpha, false, false},
        {"a picture re-uploaded from transparent to opaque", fromFileThenReloaded(picture(3, 3, 40), false, picture()),
         white, -1, BlendMode::Alpha, true, true},
    };
    const float turn = 0.3f;  // edges and filtering between texels, not just whole pixels
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<Texture2D> tex = c.texture ? c.texture() : nullptr;
        if (c.texture) {
            ASSERT_NE(tex, nullptr);
            EXPECT_EQ(tex->isOpaque(), c.opaque);
        }
        const Quad quad = pictureQuad(13.3f, 17.6f, 33.1f, 29.7f, turn, c.colour, c.fadedVertex);
        const Drawn blended = draw(tex.get(), quad, c.blend, false);
        const Drawn ruled = draw(tex.get(), quad, c.blend, true);
        EXPECT_TRUE(ruled.whole == blended.whole) << "whole frame";
        EXPECT_TRUE(ruled.partial == blended.partial) << "partial frame";
        EXPECT_EQ(blended.wholeUnblended + blended.partialUnblended, 0);
        // The opaque backdrop picture is unblended too.
        EXPECT_EQ(ruled.wholeUnblended, 1 + int(c.unblended));
        EXPECT_EQ(ruled.partialUnblended, 1 + int(c.unblended));

        // The subject is there: its middle is not what the scene shows without it.
        renderer->setOpaqueUnblended(true);
        begin(Color4B(10, 20, 30, 60));
        scene(tex.get(), Quad{}, c.blend);
        renderer->endFrame();
        EXPECT_FALSE(capture() == ruled.whole);
    }
}

TEST_F(OpaqueDraw, OpacityFollowsEveryUploadAndDrawingIn) {
    Image holed = picture(7, 0, 0);
    auto opaque = Texture2D::createWithImage(picture());
    auto transparent = Texture2D::createWithImage(holed);
    auto target = Texture2D::createRenderTarget(8, 8);
    ASSERT_TRUE(opaque && transparent && target);
    EXPECT_TRUE(opaque->isOpaque());
    EXPECT_FALSE(transparent->isOpaque());
    EXPECT_FALSE(target->isOpaque());
    EXPECT_TRUE(opaque->reload());  // from the pixels it keeps
    EXPECT_TRUE(opaque->isOpaque());
    opaque->contentChanged();  // something drawn into it
    EXPECT_FALSE(opaque->isOpaque());

    ASSERT_TRUE(writePNG(dir + "/gone.png", picture()));
    auto fromFile = Texture2D::createWithFile("gone.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(fromFile->isOpaque());
    std::filesystem::remove(dir + "/gone.png");
    EXPECT_FALSE(fromFile->reload());  // storage without pixels draws transparent
    EXPECT_FALSE(fromFile->isOpaque());
}

}  // namespace
