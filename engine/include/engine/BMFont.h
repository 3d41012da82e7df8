#pragma once
// Bitmap fonts in the AngelCode BMFont text format (info / common / page / char /
// kerning lines) and the line layout the bitmap-font label uses.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Texture2D.h"
#include "engine/Types.h"
#include "engine/Utf8.h"

namespace engine {

enum class TextAlignment : uint8_t { Left, Center, Right };

struct BMFontGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // region in the page, origin top-left
    int xOffset = 0, yOffset = 0;             // from the pen position / the line top
    int xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration {
public:
    // Parses the text of a .fnt file; false when it has no common line or no glyph.
    bool parse(const std::string& text);

    const std::string& face() const { return face_; }
    int size() const { return size_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    const std::vector<std::string>& pageFiles() const { return pages_; }
    const BMFontGlyph* glyph(uint32_t codePoint) const;
    int kerning(uint32_t first, uint32_t second) const;
    size_t glyphCount() const { return glyphs_.size(); }

private:
    std::string face_;
    int size_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    std::vector<std::string> pages_;
    std::unordered_map<uint32_t, BMFontGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kerning_;
};

// A parsed font with its page textures. Loaded once per file name and kept.
struct BMFont {
    BMFontConfiguration config;
    std::vector<std::shared_ptr<Texture2D>> pages;  // null entries when a page failed to load
    std::string fileName;

    // Null when the file is missing or not a font. Pages are looked up next to the .fnt.
    static std::shared_ptr<const BMFont> load(const std::string& fntFile);
    // Without textures (tests, measuring).
    static std::shared_ptr<const BMFont> fromText(const std::string& text);
    static void purgeCache();
    // The fonts loaded so far: file name and glyph count.
    static std::vector<std::pair<std::string, size_t>> cachedFonts();
};

// One laid-out glyph: its quad in the label's local space (origin bottom-left, y up).
struct PlacedGlyph {
    uint32_t codePoint = 0;
    int line = 0;
    Rect box;   // where the glyph picture goes
    const BMFontGlyph* glyph = nullptr;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;  // advance width of each line (trailing spaces excluded)
    std::vector<float> lineStarts;  // x where each line starts after alignment
    Size size;                      // the label's content size

    void clear() {
        glyphs.clear();
        lineWidths.clear();
        lineStarts.clear();
        size = Size();
    }
};

// Lays out UTF-8 text. "\n" starts a new line. With lineWidth > 0 lines wrap at
// spaces, and anywhere next to a CJK character; a word longer than the line is split.
// The content width is lineWidth when given, else the widest line; the height is the
// number of lines times the line height. Lines are aligned inside the content width.
void layoutText(const BMFontConfiguration& font, const std::string& utf8, float lineWidth,
                TextAlignment alignment, TextLayout& out);


}  // namespace engine
