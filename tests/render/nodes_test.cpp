// The drawing nodes' geometry: 9-slice pieces, label layout in the node, and what
// gets rebuilt when.
#include <gtest/gtest.h>

#include "GLFixture.h"
#include "engine/LabelBMFont.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

using namespace engine;
using render_test::GLFixture;
using render_test::near;
using render_test::Pixel;

namespace {

// The picture is 30 x 30 so that a default third is exactly 10 pixels and the expected numbers
// below stay whole.
class NodesTest : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        writePicture("panel.png", 30, 30, [](int, int) { return Pixel{255, 255, 255, 255}; });
    }
    // Takes v[0] as the corner with the smallest x and y and v[3] as the one opposite, so the
    // differences give width and height. This holds only for quads that are not turned.
    static Rect quadRect(const Quad& q) {
        return Rect(q.v[0].x, q.v[0].y, q.v[3].x - q.v[0].x, q.v[3].y - q.v[0].y);
    }
};

TEST_F(NodesTest, NineSliceDefaultInsetsCutTheFrameInThirds) {
    // As the presentation helper does it: a sprite's displayed frame made into a box.
    Sprite* sprite = Sprite::create("panel.png");
    ASSERT_NE(sprite, nullptr);
    Scale9Sprite* box = Scale9Sprite::createWithSpriteFrame(sprite->displayFrame());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getCapInsets(), Rect(10, 10, 10, 10));
    EXPECT_EQ(box->getContentSize(), Size(30, 30));
    // Only the middle column and row stretch: 100 - 10 - 10 leaves 80 across and 50 - 10 - 10
    // leaves 30 up, while the corners stay 10 x 10.
    box->setPreferredSize(Size(100, 50));
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setPosition(50, 50);
    // The anchor point lands on the position, so the lower left corner is 50 - 0.5 * 100 = 0
    // across and 50 - 0.5 * 50 = 25 up.
    EXPECT_EQ(box->getBoundingBox(), Rect(0, 25, 100, 50));

    Quad q[9];
    ASSERT_EQ(box->buildLocalQuads(q), 9);
    const float xs[4] = {0, 10, 90, 100}, ys[4] = {0, 10, 40, 50};
    const float us[4] = {0, 10.f / 30, 20.f / 30, 1};
    const float vs[4] = {1, 20.f / 30, 10.f / 30, 0};  // texture rows run top-down
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Pieces come row by row from the bottom left, so with all nine present the top right
            // one is at 2 * 3 + 2 = 8.
            const Quad& p = q[row * 3 + col];
            SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
            EXPECT_EQ(quadRect(p), Rect(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]));
            EXPECT_FLOAT_EQ(p.v[0].u, us[col]);
            EXPECT_FLOAT_EQ(p.v[3].u, us[col + 1]);
            EXPECT_FLOAT_EQ(p.v[0].v, vs[row]);
            EXPECT_FLOAT_EQ(p.v[3].v, vs[row + 1]);
        }
}

TEST_F(NodesTest, NineSliceSmallerThanItsCornersAndOddInsets) {
    Scale9Sprite* box = Scale9Sprite::create("panel.png");
    ASSERT_NE(box, nullptr);
    Quad q[9];
    box->setPreferredSize(Size(10, 60));  // narrower than the two 10-wide ends
    // The two ends share the width of 10 as 5 each. The height of 60 has room for both 10-high
    // ends, so the middle row gets 40. Pieces without area are left out, not returned empty.
    ASSERT_EQ(box->buildLocalQuads(q), 6);  // the middle column vanishes
    EXPECT_EQ(quadRect(q[0]), Rect(0, 0, 5, 10));
    EXPECT_EQ(quadRect(q[1]), Rect(5, 0, 5, 10));
    // With two columns left, index 2 already starts the second row; row * 3 + col no longer finds
    // a piece.
    EXPECT_EQ(quadRect(q[2]), Rect(0, 10, 5, 40));

    // Insets given from the top-left corner: a 2-pixel top, a 6-pixel bottom.
    box->setCapInsets(Rect(4, 2, 20, 22));
    box->setPreferredSize(Size(30, 30));
    // The insets are counted from the top, the quads from the bottom. In a 30-high picture 30 - 2
    // - 22 = 6 remains below, so the first piece is 4 x 6. The last starts at x = 4 + 20 = 24 and
    // y = 30 - 2 = 28, which leaves 6 x 2.
    ASSERT_EQ(box->buildLocalQuads(q), 9);
    EXPECT_EQ(quadRect(q[0]), Rect(0, 0, 4, 6));
    EXPECT_EQ(quadRect(q[8]), Rect(24, 28, 6, 2));

    box->setCapInsets(Rect(-5, 20, 100, 100));  // outside the picture: clamped
    // The left edge moves from -5 to 0 and the width is held to the picture's 30; starting at 20,
    // only 10 rows remain for the height.
    EXPECT_EQ(box->getCapInsets(), Rect(0, 20, 30, 10));
    box->setPreferredSize(Size(0, 0));
    EXPECT_EQ(box->buildLocalQuads(q), 0);
}

class LabelTest : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        copyFixture("test.fnt");
        // Page: white glyph areas, transparent elsewhere.
        writePicture("test.png", 64, 32, [](int x, int) {
            return x < 38 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 0};
        });
    }
    void TearDown() override {
        // Cleanup runs in the reverse order of SetUp: fonts loaded by the test are dropped before
        // the base fixture is torn down.
        BMFont::purgeCache();
        GLFixture::TearDown();
    }
};

TEST_F(LabelTest, ContentSizeFollowsTextWidthAndAlignment) {
    LabelBMFont* label = LabelBMFont::create("AA AA AA", "test.fnt", 40, TextAlignment::Center);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->hasFont());
    // Two A's advance 24, so a second pair cannot fit in 40 and each pair gets its own line: three
    // lines of 20 make 60. The width is the wrap width, not that of the longest line.
    EXPECT_EQ(label->getContentSize(), Size(40, 60));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Spaces take part in the layout but produce no quad, so only the six A's count.
    EXPECT_EQ(label->localQuads().size(), 6u);
    // Centring a 24-wide line in 40 leaves (40 - 24) / 2 = 8 on the left; the other 1 is the
    // glyph's own xoffset.
    EXPECT_FLOAT_EQ(label->localQuads()[0].v[0].x, 8 + 1);

    label->setString("A\nB");
    EXPECT_EQ(label->getContentSize(), Size(40, 40));
    // Width 0 turns the fixed width off: the label shrinks to its longest line, the A with its
    // advance of 12.
    label->setWidth(0);
    EXPECT_EQ(label->getContentSize(), Size(12, 40));
    label->setAlignment(TextAlignment::Right);
    EXPECT_FLOAT_EQ(label->localQuads()[1].v[0].x, 1);  // B: 12 - 11 start, xoffset 0

    label->setString("");
    // An empty text has no line at all, so even the line height is gone.
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_TRUE(label->localQuads().empty());
}

TEST_F(LabelTest, ColourOpacityAndPositionDoNotRelayout) {
    LabelBMFont* label = LabelBMFont::create("AB", "test.fnt");
    ASSERT_NE(label, nullptr);
    // The address of the quad storage and the first corner are noted before the setters run and
    // compared afterwards. Setting an equal text counts as no change too.
    const Quad* quads = label->localQuads().data();
    const float firstX = label->localQuads()[0].v[0].x;
    label->setColor(Color3B(255, 255, 0));
    label->setOpacity(100);
    label->setPosition(10, 10);
    label->setString("AB");  // the same text
    EXPECT_EQ(label->localQuads().data(), quads);
    EXPECT_FLOAT_EQ(label->localQuads()[0].v[0].x, firstX);
}

TEST_F(LabelTest, DrawsGlyphsInTheLabelColourInOneCall) {
    LabelBMFont* label = LabelBMFont::create("AB", "test.fnt");
    ASSERT_NE(label, nullptr);
    // With anchor and position both at the origin, label coordinates can be read directly as pixel
    // coordinates below.
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 0);
    label->setColor(Color3B(255, 255, 0));
    begin();
    label->visit(*renderer, AffineTransform());
    renderer->endFrame();
    EXPECT_EQ(renderer->drawCallsLastFrame(), 1);
    EXPECT_TRUE(near(pixel(5, 10), Pixel{255, 255, 0, 255}));   // inside A's box (1,4)-(11,16)
    EXPECT_TRUE(near(pixel(5, 18), Pixel{0, 0, 0, 255}, 0));    // above the glyphs
}

TEST_F(LabelTest, GlyphsOnTwoPagesDrawInTwoCalls) {
    writePicture("second.png", 16, 16, [](int, int) { return Pixel{255, 255, 255, 255}; });
    const std::string fnt =
        "common lineHeight=20 base=16 pages=2\npage id=0 file=\"test.png\"\npage id=1 file=\"second.png\"\n"
        "char id=65 x=0 y=0 width=10 height=12 xoffset=0 yoffset=0 xadvance=12 page=0\n"
        "char id=66 x=0 y=0 width=10 height=12 xoffset=0 yoffset=0 xadvance=12 page=1\n";
    scratch.write("two.fnt", fnt);
    LabelBMFont* label = LabelBMFont::create("ABAB", "two.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->localQuads().size(), 4u);
    // Grouped by page: both A's first, then both B's.
    EXPECT_FLOAT_EQ(label->localQuads()[0].v[0].x, 0);
    // Each glyph advances 12, so in ABAB the A's stand at 0 and 24 and the B's at 12 and 36. Quad
    // order therefore differs from text order.
    EXPECT_FLOAT_EQ(label->localQuads()[1].v[0].x, 24);
    EXPECT_FLOAT_EQ(label->localQuads()[2].v[0].x, 12);
    begin();
    label->visit(*renderer, AffineTransform());
    renderer->endFrame();
    // One call can draw from one page texture only, so two pages cost two calls however the
    // letters alternate.
    EXPECT_EQ(renderer->drawCallsLastFrame(), 2);
}

TEST_F(LabelTest, AMissingFontGivesAnEmptyLabel) {
    LabelBMFont* label = LabelBMFont::create("hello", "nofont.fnt", 100, TextAlignment::Left);
    // A failed font load does not fail the label: callers get a usable object that keeps its text,
    // measures zero and issues no draw call.
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    label->setString("still fine");
    EXPECT_EQ(label->getString(), "still fine");
    begin();
    label->visit(*renderer, AffineTransform());
    renderer->endFrame();
    EXPECT_EQ(renderer->drawCallsLastFrame(), 0);
}

}  // namespace
