// BMFont text files and the label's line layout (wrapping, alignment, kerning).
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>

#include "engine/BMFont.h"

using namespace engine;

namespace {

std::string fixtureText(const char* name) {
    std::ifstream in(std::string(RENDER_FIXTURES_DIR) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class BMFontLayout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.parse(fixtureText("test.fnt"))); }
    // The text of each laid-out line, rebuilt from the placed glyphs.
    std::vector<std::string> lineTexts(const TextLayout& layout) {
        std::vector<std::string> lines(layout.lineWidths.size());
        for (const auto& g : layout.glyphs) lines[size_t(g.line)] += g.codePoint < 128 ? char(g.codePoint) : '#';
        return lines;
    }
    BMFontConfiguration font;
    TextLayout layout;
};

TEST_F(BMFontLayout, ParsesEveryLineKind) {
    EXPECT_EQ(font.face(), "Fixture Sans");
    EXPECT_EQ(font.size(), 20);
    EXPECT_EQ(font.lineHeight(), 20);
    EXPECT_EQ(font.base(), 16);
    ASSERT_EQ(font.pageFiles().size(), 1u);
    EXPECT_EQ(font.pageFiles()[0], "test.png");
    EXPECT_EQ(font.glyphCount(), 4u);
    const BMFontGlyph* a = font.glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 4);
    EXPECT_EQ(a->xAdvance, 12);
    ASSERT_NE(font.glyph(20013), nullptr);
    EXPECT_EQ(font.kerning('A', 'B'), -2);
    EXPECT_EQ(font.kerning('B', 'A'), 0);
}

TEST_F(BMFontLayout, RejectsFilesThatAreNoFont) {
    BMFontConfiguration bad;
    EXPECT_FALSE(bad.parse(""));
    EXPECT_FALSE(bad.parse("info face=x\nchar id=65 width=3\n"));               // no common line
    EXPECT_FALSE(bad.parse("common lineHeight=20\n"));                          // no glyph
    EXPECT_TRUE(bad.parse("common lineHeight=20\nchar id=65 xadvance=3 x=-9999999999999\n"));
    EXPECT_EQ(BMFont::fromText("garbage"), nullptr);
}

TEST_F(BMFontLayout, SizeIsTheMagnitudeEvenAtTheIntLimits) {
    const struct {
        const char* size;
        int expected;
    } cases[] = {
        {"20", 20}, {"-20", 20}, {"0", 0},
        {"2147483647", INT_MAX}, {"-2147483647", INT_MAX},
        {"-2147483648", INT_MAX},           // |INT_MIN| does not fit an int
        {"-99999999999", INT_MAX}, {"99999999999", INT_MAX},  // saturate, never wrap
    };
    for (const auto& c : cases) {
        BMFontConfiguration cfg;
        ASSERT_TRUE(cfg.parse(std::string("info size=") + c.size + "\ncommon lineHeight=20\nchar id=65 xadvance=3\n"));
        EXPECT_EQ(cfg.size(), c.expected) << "size=" << c.size;
    }
}

TEST_F(BMFontLayout, SingleLineWithKerning) {
    layoutText(font, "AB", 0, TextAlignment::Left, layout);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    // A: pen 0 + xoffset 1; top of line at 20, yoffset 4, height 12.
    EXPECT_EQ(layout.glyphs[0].box, Rect(1, 4, 10, 12));
    // B: pen 12 - 2 (kerning) + xoffset 0.
    EXPECT_EQ(layout.glyphs[1].box, Rect(10, 4, 10, 12));
    EXPECT_EQ(layout.size, Size(21, 20));
}

TEST_F(BMFontLayout, WrapsAtSpacesAndAlignsEachLine) {
    struct Case {
        TextAlignment alignment;
        float start;
    } cases[] = {{TextAlignment::Left, 0}, {TextAlignment::Center, 8}, {TextAlignment::Right, 16}};
    for (const auto& c : cases) {
        layoutText(font, "AA AA AA", 40, c.alignment, layout);
        EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"AA", "AA", "AA"}));
        EXPECT_EQ(layout.size, Size(40, 60));  // the given width, three lines
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(layout.lineWidths[i], 24);
            EXPECT_FLOAT_EQ(layout.lineStarts[i], c.start);
        }
        // First glyph of the bottom line: start + xoffset, line top 20.
        EXPECT_EQ(layout.glyphs[4].box, Rect(c.start + 1, 4, 10, 12));
        EXPECT_EQ(layout.glyphs[0].box.origin.y, 44);
    }
}

TEST_F(BMFontLayout, ExplicitLinesAlignInsideTheWidestWithoutAWidth) {
    layoutText(font, "A\nBB", 0, TextAlignment::Center, layout);
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"A", "BB"}));
    EXPECT_EQ(layout.size, Size(22, 40));
    EXPECT_FLOAT_EQ(layout.lineStarts[0], 5);
    EXPECT_FLOAT_EQ(layout.lineStarts[1], 0);

    layoutText(font, "A\n\nA\n", 0, TextAlignment::Left, layout);
    EXPECT_EQ(layout.lineWidths.size(), 4u);  // empty lines count
    EXPECT_EQ(layout.size.height, 80);

    layoutText(font, "", 100, TextAlignment::Left, layout);
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_EQ(layout.size, Size(100, 0));
}

TEST_F(BMFontLayout, LongWordsAndCJKBreakAnywhere) {
    layoutText(font, "AAAAA", 40, TextAlignment::Left, layout);
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"AAA", "AA"}));

    layoutText(font, "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 45, TextAlignment::Left, layout);  // three 中
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"##", "#"}));

    // A CJK run after a Latin word breaks before the ideograph, not before the word.
    layoutText(font, "AA\xE4\xB8\xAD\xE4\xB8\xAD", 50, TextAlignment::Left, layout);
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"AA#", "#"}));

    // A glyph wider than the line still gets a line of its own (no endless loop).
    layoutText(font, "AB", 5, TextAlignment::Left, layout);
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"A", "B"}));
}

TEST_F(BMFontLayout, SpacesAtWrapsAndLineEndsDoNotCount) {
    layoutText(font, "AA   AA  ", 30, TextAlignment::Right, layout);
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"AA", "AA"}));
    EXPECT_FLOAT_EQ(layout.lineWidths[1], 24);
    EXPECT_FLOAT_EQ(layout.lineStarts[1], 6);
    EXPECT_FLOAT_EQ(layout.glyphs[2].box.origin.x, 6 + 1);  // the second line begins at its word
}

TEST_F(BMFontLayout, MalformedUtf8AndUnknownGlyphs) {
    std::vector<uint32_t> cps;
    decodeUtf8("A\xE4\xB8", cps);  // truncated sequence
    EXPECT_EQ(cps, (std::vector<uint32_t>{'A', 0xFFFD}));
    decodeUtf8("\xFF" "B", cps);
    EXPECT_EQ(cps, (std::vector<uint32_t>{0xFFFD, 'B'}));
    const struct {
        const char* bytes;
        std::vector<uint32_t> expected;
    } strict[] = {
        {"\xED\xA0\x80" "A", {0xFFFD, 'A'}},          // an encoded surrogate half
        {"\xC0\x80" "A", {0xFFFD, 'A'}},              // overlong U+0000
        {"\xE0\x80\xAF", {0xFFFD}},                  // overlong three-byte form
        {"\xF4\x90\x80\x80", {0xFFFD}},              // above U+10FFFF
        {"\xF7\xBF\xBF\xBF", {0xFFFD}},              // above U+10FFFF, largest 4-byte lead
        {"\x80" "A", {0xFFFD, 'A'}},                  // stray continuation byte
        {"\xF0\x9F\x98\x80\xE4\xB8\xAD\xC3\xA9" "a", {0x1F600, 0x4E2D, 0xE9, 'a'}},  // valid
        {"\xF4\x8F\xBF\xBF\xEF\xBF\xBD", {0x10FFFF, 0xFFFD}},  // the largest code point, U+FFFD itself
    };
    for (const auto& c : strict) {
        decodeUtf8(c.bytes, cps);
        EXPECT_EQ(cps, c.expected) << "input of " << std::string(c.bytes).size() << " bytes";
    }
    layoutText(font, "AzB", 0, TextAlignment::Left, layout);  // no 'z' in the font: skipped
    EXPECT_EQ(lineTexts(layout), (std::vector<std::string>{"AB"}));
}

}  // namespace
