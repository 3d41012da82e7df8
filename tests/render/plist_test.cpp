// Atlas plists: the reader, both frame formats in use, and damaged input.
#include <gtest/gtest.h>

#include <string>

#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

namespace {

// The frame cache is one shared instance that outlives each test. It is emptied on both sides, so
// the counts and lookups here depend neither on earlier tests nor leave frames for later ones.
class PlistTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setResourceRoot(RENDER_FIXTURES_DIR);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    void TearDown() override { SpriteFrameCache::getInstance()->removeSpriteFrames(); }
};

TEST_F(PlistTest, Format2FramesKeepTrimOffsetAndRotation) {
    PlistValue root = loadPlist("atlas2.plist");
    ASSERT_TRUE(root.isDict());
    EXPECT_EQ(root["metadata"]["format"].asInt(), 2);
    auto* cache = SpriteFrameCache::getInstance();
    // With no texture given the frames still register, so geometry can be checked without any
    // picture. The result is the number of frames added.
    EXPECT_EQ(cache->addSpriteFramesWithDictionary(root, nullptr), 3);

    const SpriteFrame* plain = cache->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->rect, Rect(0, 0, 16, 16));
    EXPECT_FALSE(plain->rotated);
    EXPECT_EQ(plain->trimmedBox(), Rect(0, 0, 16, 16));

    const SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->rect, Rect(16, 0, 10, 6));
    EXPECT_EQ(trimmed->offset, Vec2(2, -1));
    // Worked across: centring 10 in 16 leaves 3, and the offset of 2 moves the box to x = 5.
    EXPECT_EQ(trimmed->originalSize, Size(16, 16));
    // Centred in the 16x16 source, moved by the offset (y up): the source colour rect
    // {{5,6},{10,6}} counted from the top is y = 16 - 6 - 6 = 4 from the bottom.
    EXPECT_EQ(trimmed->trimmedBox(), Rect(5, 4, 10, 6));

    const SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->rotated);
    // The rect of a turned frame keeps the upright size: 12 x 4, the same way round as
    // originalSize. Code that needs the area covered in the atlas has to look at `rotated` as
    // well.
    EXPECT_EQ(turned->rect, Rect(0, 16, 12, 4));
    EXPECT_EQ(turned->originalSize, Size(12, 4));

    EXPECT_EQ(cache->getSpriteFrameByName("missing.png"), nullptr);
}

TEST_F(PlistTest, Format3FramesWithAliasesAndEntities) {
    PlistValue root = loadPlist("atlas3.plist");
    auto* cache = SpriteFrameCache::getInstance();
    // Only the two real frames are counted; the alias checked below can be looked up but does not
    // add to the number.
    EXPECT_EQ(cache->addSpriteFramesWithDictionary(root, nullptr), 2);

    const SpriteFrame* icon = cache->getSpriteFrameByName("icon_1.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->rect, Rect(4, 8, 20, 18));
    EXPECT_TRUE(icon->rotated);
    EXPECT_EQ(icon->offset, Vec2(-1.5f, 2));
    EXPECT_EQ(icon->originalSize, Size(24, 24));
    // The same centring as in format 2: (24 - 20) / 2 - 1.5 = 0.5 across and (24 - 18) / 2 + 2 = 5
    // up. The turn does not swap the sides here.
    EXPECT_EQ(icon->trimmedBox(), Rect(0.5f, 5, 20, 18));

    const SpriteFrame* alias = cache->getSpriteFrameByName("icon_one.png");
    ASSERT_NE(alias, nullptr);
    // Compared by value, so the test does not require the alias and the frame to be the same
    // object.
    EXPECT_EQ(*alias, *icon);

    // Frame names are stored with XML entities already decoded, so the lookup uses a plain
    // ampersand.
    const SpriteFrame* amp = cache->getSpriteFrameByName("a&b.png");
    ASSERT_NE(amp, nullptr);
    EXPECT_FALSE(amp->rotated);
    EXPECT_EQ(amp->rect, Rect(30, 0, 8, 8));
}

TEST_F(PlistTest, ScalarsAndArrays) {
    const std::string text =
        "<plist><dict><key>n</key><integer>-7</integer><key>r</key><real>2.5</real>"
        "<key>t</key><true/><key>f</key><false></false><key>s</key><string>x &lt;y&gt; &#65;&#x42;</string>"
        "<key>e</key><string/><key>a</key><array><integer>1</integer><dict/><array/></array></dict></plist>";
    PlistValue v = parsePlist(text.data(), text.size());
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["n"].asInt(), -7);
    EXPECT_DOUBLE_EQ(v["r"].asNumber(), 2.5);
    EXPECT_TRUE(v["t"].asBool());
    // The argument is the fallback. Passing true shows that the false comes from the document and
    // not from a default.
    EXPECT_FALSE(v["f"].asBool(true));
    // Named, decimal and hexadecimal references are all decoded: 65 is A and hexadecimal 42 is B.
    EXPECT_EQ(v["s"].asString(), "x <y> AB");
    // A self-closed string is an empty String, which stays distinct from the None of a missing
    // key.
    EXPECT_EQ(v["e"].type(), PlistValue::Type::String);
    EXPECT_EQ(v["a"].items().size(), 3u);
    EXPECT_TRUE(v["a"].items()[1].isDict());
    EXPECT_EQ(v["missing"].type(), PlistValue::Type::None);
    // Indexing something that is not a dict also gives None, so lookups can be chained without a
    // check at each step.
    EXPECT_EQ(v["n"]["deeper"].type(), PlistValue::Type::None);
    // Keys come back in document order, not sorted.
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"n", "r", "t", "f", "s", "e", "a"}));

    // A UTF-8 byte order mark and an XML declaration may stand before the root element.
    const std::string bom = "\xEF\xBB\xBF<?xml version=\"1.0\"?><plist><dict/></plist>";
    EXPECT_TRUE(parsePlist(bom.data(), bom.size()).isDict());
}

TEST_F(PlistTest, DamagedInputReadsAsNothing) {
    std::string deep;
    // Thousands of nested, unclosed arrays: a reader that recursed without a limit could exhaust
    // the stack here instead of returning.
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>frames</key><dict>",                         // truncated
        "<plist><dict><key>a</key></dict></plist>",                    // key without value
        "<plist><dict><string>x</string></dict></plist>",              // value without key
        "<plist><dict><key>a</key><blob>1</blob></dict></plist>",       // unknown element
        "<plist><dict><key>a</key><string>x</integer></dict></plist>",  // mismatched close
        "<plist><dict><key>a</key><string>&bogus;</string></dict></plist>",
        "<plist><array></dict></plist>",
        "<!-- never closed",
        deep,
    };
    for (const auto& text : cases) {
        PlistValue v = parsePlist(text.data(), text.size());
        // Damage anywhere voids the whole document; no half-read tree comes back, even where the
        // first elements were well formed. The message is cut to 60 characters because the nested
        // case is 35000 long.
        EXPECT_EQ(v.type(), PlistValue::Type::None) << text.substr(0, 60);
        // A None value is accepted as an atlas without frames, so a failed parse may be passed
        // straight on.
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(v, nullptr), 0);
    }
    EXPECT_EQ(loadPlist("no_such_file.plist").type(), PlistValue::Type::None);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("no_such_file.plist"));
}

TEST_F(PlistTest, FramesWithBadGeometryAreSkipped) {
    const std::string text =
        "<plist><dict><key>frames</key><dict>"
        "<key>good</key><dict><key>frame</key><string>{{1,2},{3,4}}</string></dict>"
        "<key>nogeometry</key><dict><key>offset</key><string>{0,0}</string></dict>"
        "<key>words</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>"
        "<key>short</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"
        "<key>negative</key><dict><key>frame</key><string>{{0,0},{-3,4}}</string></dict>"
        "<key>notadict</key><string>x</string>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
    PlistValue v = parsePlist(text.data(), text.size());
    auto* cache = SpriteFrameCache::getInstance();
    // Bad entries are dropped one at a time: of the six, only `good` is added, and the five broken
    // ones do not cost it its place.
    EXPECT_EQ(cache->addSpriteFramesWithDictionary(v, nullptr), 1);
    ASSERT_NE(cache->getSpriteFrameByName("good"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("good")->originalSize, Size(3, 4));  // no sourceSize: the frame's
}

TEST(PlistGeometry, PointsSizesRects) {
    Vec2 p;
    Size s;
    Rect r;
    // A space after the comma is allowed.
    EXPECT_TRUE(parsePlistPoint("{-2.5, 3}", p));
    EXPECT_EQ(p, Vec2(-2.5f, 3));
    EXPECT_TRUE(parsePlistSize("{640,1136}", s));
    EXPECT_EQ(s, Size(640, 1136));
    EXPECT_TRUE(parsePlistRect("{{1,2},{3,4}}", r));
    EXPECT_EQ(r, Rect(1, 2, 3, 4));
    EXPECT_FALSE(parsePlistPoint("{1}", p));
    // The number of groups must match exactly: an extra one is refused just like a missing one.
    EXPECT_FALSE(parsePlistRect("{{1,2},{3,4},{5}}", r));
    EXPECT_FALSE(parsePlistSize("", s));
    // A float ends near 3.4e38, so 1e300 is refused rather than turned into infinity.
    EXPECT_FALSE(parsePlistRect("{{1e300,2},{3,4}}", r));  // out of any float's range
    EXPECT_FALSE(parsePlistPoint("{nan,1}", p));
}

TEST(PlistNumbers, HugeValuesAreBoundedNotUndefined) {
    const std::string text =
        "<plist><dict><key>big</key><integer>99999999999999999999</integer>"
        "<key>small</key><real>-1e300</real><key>nan</key><real>nan</real></dict></plist>";
    PlistValue v = parsePlist(text.data(), text.size());
    // Values beyond the range of int stop at its nearest limit.
    EXPECT_EQ(v["big"].asInt(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the literal would
    // take a wider type before the minus applied.
    EXPECT_EQ(v["small"].asInt(), -2147483647 - 1);
    // NaN has no nearest limit, so the caller's fallback is returned.
    EXPECT_EQ(v["nan"].asInt(7), 7);
    // A format-0 atlas with absurd numbers: read as zeros, no crash.
    const std::string atlas =
        "<plist><dict><key>frames</key><dict><key>f</key><dict><key>x</key><real>1e300</real>"
        "<key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict></dict>"
        "<key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict></plist>";
    PlistValue a = parsePlist(atlas.data(), atlas.size());
    // This test runs without the PlistTest fixture and has to clear the shared cache itself,
    // before and after.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Here the frame is kept, unlike one whose geometry string is malformed: the oversized x and
    // the absent y both read as 0, and the usable 4 x 4 size remains.
    EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithDictionary(a, nullptr), 1);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("f")->rect, Rect(0, 0, 4, 4));
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

}  // namespace
