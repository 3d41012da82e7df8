// Without any GL context pictures still load with their sizes, so screens can be
// built and measured in tests that draw nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/LabelBMFont.h"
#include "engine/Ref.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "support/TempDir.h"

using namespace engine;

TEST(WithoutGL, SpritesBoxesAndLabelsKeepTheirSizes) {
    TempDir scratch;
    ASSERT_FALSE(scratch.path().empty());
    const std::string& dir = scratch.path();
    Image img;
    img.width = 6;
    img.height = 3;
    img.rgba.assign(6 * 3 * 4, 255);
    ASSERT_TRUE(writePNG(dir + "/p.png", img));
    // Relative names such as p.png are looked up under this root, so it is set before the first
    // create.
    FileUtils::getInstance()->setResourceRoot(dir);
    ASSERT_TRUE(std::filesystem::copy_file(std::string(RENDER_FIXTURES_DIR) + "/test.fnt", scratch.file("test.fnt")));
    {
        Sprite* s = Sprite::create("p.png");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(6, 3));
        Scale9Sprite* box = Scale9Sprite::createWithSpriteFrame(s->displayFrame());
        ASSERT_NE(box, nullptr);
        // The box takes the preferred size whatever the 6 x 3 picture measures.
        box->setPreferredSize(Size(60, 30));
        EXPECT_EQ(box->getContentSize(), Size(60, 30));
        LabelBMFont* label = LabelBMFont::create("AB", "test.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size(21, 20));
        // Releases the nodes made by the create calls above, while the font and texture caches are
        // still filled. The raw pointers must not be used after this.
        AutoreleasePool::instance().drain();
    }
    // Both caches are shared by the whole process; emptying them keeps this test's p.png and
    // test.fnt from being found by later tests.
    BMFont::purgeCache();
    TextureCache::getInstance()->removeAllTextures();
}
