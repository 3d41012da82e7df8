// Sprites from atlas frames or image files, and 9-slice boxes of any size.
#include <gtest/gtest.h>

#include "HeadlessHost.h"
#include "engine/Application.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/FileUtils.h"
#include "shell/GameStart.h"
#include "util/SpriteHelpers.h"

namespace {
// Nothing to run: the host only brings the GL context and the resource root.
class BlankApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
}  // namespace

class SpriteHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.start(new BlankApp())) << host.error();
        GameStartSetUpFiles();  // the atlas is packed in the archive
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("pic.plist");
    }
    hosts::HeadlessHost host;
};

TEST_F(SpriteHelpersTest, FramesComeFirstThenImageFiles) {
    engine::Sprite* frame = CreateSpriteA("c1.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isFrameDisplayed(*engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("c1.png")));
    // Only a file, not a frame of the atlas.
    engine::Sprite* file = CreateSpriteA("game_bg.png");
    ASSERT_NE(file, nullptr);
    EXPECT_GT(file->getContentSize().width, 0);
    EXPECT_EQ(CreateSpriteA("no_such_picture.png"), nullptr);
    EXPECT_EQ(CreateSpriteA(nullptr), nullptr);
    EXPECT_EQ(CreateSpriteA(""), nullptr);
}

TEST_F(SpriteHelpersTest, NineSliceBoxesTakeTheAskedSizeAndAreCentred) {
    for (const char* name : {"wood1.png", "game_bg.png"}) {
        SCOPED_TRACE(name);
        engine::Scale9Sprite* box = Create9Box(name, 640, 154);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getPreferredSize(), engine::Size(640, 154));
        EXPECT_EQ(box->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        box->setPosition(320, 500);
        EXPECT_EQ(box->getBoundingBox(), engine::Rect(0, 423, 640, 154));
    }
    EXPECT_EQ(Create9Box("no_such_picture.png", 10, 10), nullptr);
}
