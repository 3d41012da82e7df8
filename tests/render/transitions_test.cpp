// Transitions under the real director: what each frame shows, and that the
// incoming scene takes over (and the outgoing one leaves) exactly at the end.
#include <gtest/gtest.h>

#include <string>

#include "GLFixture.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transitions.h"

using namespace engine;
using render_test::GLFixture;
using render_test::near;
using render_test::Pixel;

namespace {

// Each test starts with the red scene running and the green one held but idle. The Director is a
// single shared object, so it is reset at both ends to keep one test's scenes out of the next.
class TransitionsTest : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        Director* d = Director::getInstance();
        d->reset();
        d->setFrameSize(kSize, kSize);
        // With equal frame and design sizes one design unit is one framebuffer pixel, so positions
        // can be read back directly.
        d->setDesignResolutionSize(kSize, kSize);
        d->setClearColor(Color4B(0, 0, 0, 255));
        red = coloured(Color4B(255, 0, 0, 255));
        green = coloured(Color4B(0, 255, 0, 255));
        d->runWithScene(red.get());
        // A frame of zero length leaves red as the running scene, which the transitions take as
        // their outgoing one.
        d->mainLoop(0);
    }
    void TearDown() override {
        // The director is reset while the handles still hold both scenes, and the base fixture
        // goes last, the reverse of SetUp.
        Director::getInstance()->reset();
        red = RefPtr<Scene>();
        green = RefPtr<Scene>();
        GLFixture::TearDown();
    }
    static Scene* coloured(Color4B c) {
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(c, kSize, kSize));
        return s;
    }
    // Share of pixels whose green channel is over half.
    double greenShare() {
        Image img;
        EXPECT_TRUE(readFramebuffer(0, 0, kSize, kSize, img));
        int n = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4) n += img.rgba[i + 1] > 128;
        return double(n) / (kSize * kSize);
    }
    // These handles keep both scenes alive after the director has dropped them, so isRunning() can
    // still be asked after a hand-over.
    RefPtr<Scene> red, green;
};

TEST_F(TransitionsTest, CrossFadeBlendsThenHandsOver) {
    Director* d = Director::getInstance();
    auto* t = TransitionCrossFade::create(1.0f, green.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->outScene(), red.get());
    // The swap happens in the next mainLoop, and that frame's time does not count towards the
    // transition.
    d->replaceScene(t);
    d->mainLoop(0.5f);  // switch: the transition starts at progress 0
    EXPECT_EQ(d->getRunningScene(), t);
    EXPECT_TRUE(green->isRunning());
    EXPECT_TRUE(near(pixel(32, 32), Pixel{255, 0, 0, 255}, 1));
    d->mainLoop(0.5f);
    // Half way each colour weighs 127.5 of 255, hence 128 with a tolerance of 2.
    EXPECT_TRUE(near(pixel(32, 32), Pixel{128, 128, 0, 255}, 2));
    d->mainLoop(0.5f);  // past the end: finished in this frame's update
    EXPECT_EQ(d->getRunningScene(), green.get());
    EXPECT_TRUE(green->isRunning());
    EXPECT_FALSE(red->isRunning());
    EXPECT_TRUE(near(pixel(32, 32), Pixel{0, 255, 0, 255}, 0));
}

TEST_F(TransitionsTest, EveryFrameOfATransitionIsDrawnAndTheStillSceneAfterItIsNot) {
    Director* d = Director::getInstance();
    for (int i = 0; i < 3; ++i) d->mainLoop(1.0f / 60);  // the red scene stands still
    const unsigned before = d->getDrawnFrames();
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(d->getDrawnFrames(), before);
    // 0.5 s is 30 frames. The loop below makes the switch and 29 tile frames, so the transition is
    // still running when it ends, and each of the 30 must have been drawn.
    d->replaceScene(TransitionTurnOffTiles::create(0.5f, green.get()));
    for (int i = 0; i < 30; ++i) d->mainLoop(1.0f / 60);  // the switch, then the tiles going off
    EXPECT_EQ(d->getDrawnFrames(), before + 30);
    d->mainLoop(1.0f / 60);  // the hand-over frame shows the incoming scene whole
    EXPECT_TRUE(near(pixel(32, 32), Pixel{0, 255, 0, 255}, 0));
    const unsigned after = d->getDrawnFrames();
    for (int i = 0; i < 10; ++i) d->mainLoop(1.0f / 60);
    EXPECT_EQ(d->getDrawnFrames(), after);
}

TEST_F(TransitionsTest, FadeGoesThroughTheColour) {
    Director* d = Director::getInstance();
    d->replaceScene(TransitionFade::create(1.0f, green.get(), Color3B(0, 0, 255)));
    // Zero time for the switch, so the quarter steps below fall at 0.25, 0.5, 0.75 and 1.0 of the
    // duration.
    d->mainLoop(0);
    d->mainLoop(0.25f);
    EXPECT_TRUE(near(pixel(10, 10), Pixel{128, 0, 127, 255}, 2));  // half way into blue
    d->mainLoop(0.25f);
    EXPECT_TRUE(near(pixel(10, 10), Pixel{0, 0, 255, 255}, 1));    // all blue
    d->mainLoop(0.25f);
    EXPECT_TRUE(near(pixel(10, 10), Pixel{0, 128, 127, 255}, 2));  // green coming out of it
    d->mainLoop(0.25f);
    EXPECT_EQ(d->getRunningScene(), green.get());
    d->mainLoop(0);
    EXPECT_TRUE(near(pixel(10, 10), Pixel{0, 255, 0, 255}, 0));
}

TEST_F(TransitionsTest, TurnOffTilesUncoversTheIncomingScene) {
    Director* d = Director::getInstance();
    auto* t = TransitionTurnOffTiles::create(1.2f, green.get());
    ASSERT_NE(t, nullptr);
    // Keeps the transition alive past the hand-over, when isFinished() is still asked; the release
    // at the end pairs with it.
    t->retain();
    d->replaceScene(t);
    d->mainLoop(0);
    EXPECT_EQ(t->tilesOff(), 0);
    EXPECT_DOUBLE_EQ(greenShare(), 0.0);
    d->mainLoop(0.6f);
    const int total = t->columns() * t->rows();
    // Half of 1.2 s has passed, so half the tiles are off, rounded down when the total is odd.
    EXPECT_EQ(t->tilesOff(), total / 2);
    EXPECT_NEAR(greenShare(), 0.5, 0.1);
    d->mainLoop(0.6f);
    EXPECT_TRUE(t->isFinished());
    EXPECT_EQ(d->getRunningScene(), green.get());
    EXPECT_FALSE(red->isRunning());
    t->release();
}

// At 60 frames a second a transition of d seconds shows for exactly d x 60 frames after
// the switch, as actions do: float frame times must not push the hand-over a frame late.
TEST_F(TransitionsTest, HandOverFallsOnTheFrameThatReachesTheDuration) {
    struct Case {
        const char* kind;
        float seconds;
        int frames;
    };
    const Case cases[] = {{"cross-fade", 1.2f, 72}, {"turn-off-tiles", 1.2f, 72}, {"fade", 1.2f, 72},
                          {"cross-fade", 1.0f, 60}, {"turn-off-tiles", 2.5f, 150}, {"fade", 0.3f, 18}};
    Director* d = Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.seconds << " s");
        // Red in the first round, then the blue scene the round before handed over to. Pixels
        // would not tell the two blues apart, so the checks compare scene pointers.
        RefPtr<Scene> from(d->getRunningScene());
        RefPtr<Scene> to = coloured(Color4B(0, 0, 255, 255));
        const std::string kind = c.kind;
        // The casts give the three branches one common type, which the conditional operator needs.
        Scene* t = kind == "fade"        ? static_cast<Scene*>(TransitionFade::create(c.seconds, to.get()))
                   : kind == "cross-fade" ? static_cast<Scene*>(TransitionCrossFade::create(c.seconds, to.get()))
                                          : static_cast<Scene*>(TransitionTurnOffTiles::create(c.seconds, to.get()));
        ASSERT_NE(t, nullptr);
        d->replaceScene(t);
        d->mainLoop(1.0f / 60);  // the switch
        ASSERT_EQ(d->getRunningScene(), t);
        // Runs one frame less than the full count, 71 for 1.2 s, so the transition must still be
        // there; the single loop after it brings the hand-over.
        for (int frame = 1; frame < c.frames; ++frame) d->mainLoop(1.0f / 60);
        EXPECT_EQ(d->getRunningScene(), t) << "handed over early";
        d->mainLoop(1.0f / 60);
        EXPECT_EQ(d->getRunningScene(), to.get());
        EXPECT_FALSE(from->isRunning());
    }
}

TEST_F(TransitionsTest, ReplacedMidwayLeavesNoSceneRunning) {
    Director* d = Director::getInstance();
    RefPtr<Scene> blue = coloured(Color4B(0, 0, 255, 255));
    d->replaceScene(TransitionCrossFade::create(1.0f, green.get()));
    d->mainLoop(0);
    d->mainLoop(0.3f);
    // The transition has red and green in hand at this point, so replacing it must leave both
    // stopped.
    d->replaceScene(blue.get());  // before the transition is over
    d->mainLoop(0.1f);
    EXPECT_EQ(d->getRunningScene(), blue.get());
    EXPECT_FALSE(green->isRunning());
    EXPECT_FALSE(red->isRunning());
    EXPECT_TRUE(near(pixel(32, 32), Pixel{0, 0, 255, 255}, 0));
}

TEST_F(TransitionsTest, ANullSceneMakesNoTransition) {
    // A scene is running here, so the null results come from the missing incoming scene alone.
    EXPECT_EQ(TransitionFade::create(1, nullptr), nullptr);
    EXPECT_EQ(TransitionCrossFade::create(1, nullptr), nullptr);
    EXPECT_EQ(TransitionTurnOffTiles::create(1, nullptr), nullptr);
}

TEST_F(TransitionsTest, RenderTextureKeepsWhatWasDrawnIntoIt) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    rt->clear(Color4B(0, 0, 0, 0));
    rt->renderNode(LayerColor::create(Color4B(255, 0, 0, 255), 8, 16));  // left half red
    Image img;
    ASSERT_TRUE(rt->readPixels(img));
    ASSERT_EQ(img.width, 16);
    EXPECT_EQ(img.rgba[0], 255);                 // top-left red
    // Rows are top first, so pixel (x, y) starts at (y * 16 + x) * 4: here x 2, y 15, byte 968.
    EXPECT_EQ(img.rgba[(15 * 16 + 2) * 4], 255);  // bottom-left red
    EXPECT_EQ(img.rgba[(8 * 16 + 12) * 4 + 3], 0);  // right half still clear

    rt->setAnchorPoint(Vec2(0, 0));
    rt->setPosition(0, 0);
    // Scaled by 4 from the corner, the 16 texels span 64 pixels: pixel 16 reads column 4 in the
    // red half, pixel 48 column 12 in the clear one.
    rt->setScale(4);
    begin(Color4B(0, 0, 255, 255));
    rt->visit(*renderer, AffineTransform());
    renderer->endFrame();
    EXPECT_TRUE(near(pixel(16, 32), Pixel{255, 0, 0, 255}, 1));
    EXPECT_TRUE(near(pixel(48, 32), Pixel{0, 0, 255, 255}, 1));  // transparent part shows through
}

TEST_F(TransitionsTest, RenderTextureDrawsOverWhatItHolds) {
    RenderTexture* rt = RenderTexture::create(16, 16);
    ASSERT_NE(rt, nullptr);
    rt->clear(Color4B(0, 0, 255, 255));
    rt->renderNode(LayerColor::create(Color4B(255, 0, 0, 255), 8, 16));  // left half red
    LayerColor* right = LayerColor::create(Color4B(0, 255, 0, 255), 8, 8);
    // Positions count from the bottom and the image from the top, so the layer covers image rows 8
    // to 15: (12, 12) is inside, (12, 2) above it.
    right->setPosition(8, 0);
    rt->renderNode(right);  // bottom-right quarter green
    Image img;
    ASSERT_TRUE(rt->readPixels(img));
    ASSERT_EQ(img.width, 16);
    auto at = [&](int x, int y) {  // top-left origin
        const uint8_t* p = &img.rgba[(size_t(y) * 16 + size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(2, 2), (Pixel{255, 0, 0, 255})) << "the first drawing stays";
    EXPECT_EQ(at(12, 12), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(at(12, 2), (Pixel{0, 0, 255, 255})) << "the clear colour stays where nothing was drawn";
}

}  // namespace
