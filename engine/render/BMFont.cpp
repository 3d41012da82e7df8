/*
 * Reads text font descriptions into glyph, kerning and page tables, caches loaded fonts with their
 * page textures by file name, and lays out UTF-8 text with them. Layout first cuts the decoded
 * code points into line ranges, then walks each range to place glyph boxes, and shifts the boxes
 * for alignment last. The cache and the scratch buffers are shared statics without a lock, so
 * calls must not overlap across threads. Placed glyphs refer to the configuration's own glyph
 * entries, so the font must outlive the layout.
 */
#include "engine/BMFont.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/FileUtils.h"

namespace engine {

namespace {

// Splits one line into its tag and key=value pairs (values may be quoted).
struct FntLine {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> pairs;

    // The fallback serves only a missing key: a value that is not a number reads as 0. If a key is
    // repeated, its first value wins.
    int integer(const char* key, int fallback = 0) const {
        for (const auto& p : pairs)
            if (p.first == key) {  // out-of-range numbers saturate instead of wrapping
                const long v = std::strtol(p.second.c_str(), nullptr, 10);
                return int(std::clamp<long>(v, INT_MIN, INT_MAX));
            }
        return fallback;
    }
    std::string text(const char* key) const {
        for (const auto& p : pairs)
            if (p.first == key) return p.second;
        return std::string();
    }
};

// The line char id=65 x=10 gives the tag char and the pairs id/65 and x/10. Quotes let a value
// keep its spaces, and a word without an equals sign becomes a key with an empty value.
FntLine splitLine(const std::string& line) {
    FntLine out;
    size_t i = 0, n = line.size();
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < n && isSpace(line[i])) ++i;
    while (i < n && !isSpace(line[i])) out.tag += line[i++];
    // Each pass consumes at least one character or reaches the end: a stray equals sign yields an
    // empty key but is still stepped over, so malformed lines cannot stall the loop.
    while (i < n) {
        while (i < n && isSpace(line[i])) ++i;
        std::string key;
        while (i < n && line[i] != '=' && !isSpace(line[i])) key += line[i++];
        std::string value;
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                ++i;
                while (i < n && line[i] != '"') value += line[i++];
                // Steps over the closing quote; an unclosed value has already run to the end of
                // the line.
                if (i < n) ++i;
            } else {
                while (i < n && !isSpace(line[i])) value += line[i++];
            }
        }
        if (!key.empty()) out.pairs.emplace_back(std::move(key), std::move(value));
    }
    return out;
}

// The first code point fills the high half, so the pair (65, 86) has a different key from (86,
// 65).
uint64_t kerningKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }

// Characters that wrapParagraph may break before or after without needing a space.
bool isCJK(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Keeps the trailing slash so a page name can be appended directly: fonts/a.fnt gives fonts/.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Starts from a blank configuration, so nothing from an earlier parse survives. Success needs a
// positive line height and at least one glyph; on failure the tables keep whatever was read. Lines
// with other tags are ignored.
bool BMFontConfiguration::parse(const std::string& text) {
    *this = BMFontConfiguration{};
    bool haveCommon = false;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        FntLine line = splitLine(raw);
        if (line.tag == "info") {
            face_ = line.text("face");
            // Some tools write the size negated; |INT_MIN| has no int, so it stays INT_MAX.
            const int size = line.integer("size");
            size_ = size >= 0 ? size : size == INT_MIN ? INT_MAX : -size;
        } else if (line.tag == "common") {
            lineHeight_ = line.integer("lineHeight");
            base_ = line.integer("base");
            haveCommon = lineHeight_ > 0;
        } else if (line.tag == "page") {
            int id = line.integer("id", -1);
            // The upper limit bounds the resize below, whatever number the file holds. Skipped ids
            // leave empty names, so the index stays equal to the page id.
            if (id < 0 || id > 255) continue;
            if (pages_.size() <= size_t(id)) pages_.resize(size_t(id) + 1);
            pages_[size_t(id)] = line.text("file");
        } else if (line.tag == "char") {
            long id = std::strtol(line.text("id").c_str(), nullptr, 10);
            if (id < 0 || id > 0x10FFFF) continue;
            BMFontGlyph g;
            g.x = line.integer("x");
            g.y = line.integer("y");
            // A negative size becomes 0, which makes the glyph invisible in layoutText while its
            // advance still counts.
            g.width = std::max(0, line.integer("width"));
            g.height = std::max(0, line.integer("height"));
            g.xOffset = line.integer("xoffset");
            g.yOffset = line.integer("yoffset");
            g.xAdvance = line.integer("xadvance");
            g.page = std::max(0, line.integer("page"));
            glyphs_[uint32_t(id)] = g;
        } else if (line.tag == "kerning") {
            long first = std::strtol(line.text("first").c_str(), nullptr, 10);
            long second = std::strtol(line.text("second").c_str(), nullptr, 10);
            if (first < 0 || second < 0) continue;
            kerning_[kerningKey(uint32_t(first), uint32_t(second))] = line.integer("amount");
        }
    }
    return haveCommon && !glyphs_.empty();
}

// The pointer leads into the table and must not be kept across another parse.
const BMFontGlyph* BMFontConfiguration::glyph(uint32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    // Layout asks for every pair of neighbouring characters, so fonts without kerning skip the
    // lookup.
    if (kerning_.empty()) return 0;
    auto it = kerning_.find(kerningKey(first, second));
    return it == kerning_.end() ? 0 : it->second;
}

// ---- loading ----

namespace {
std::unordered_map<std::string, std::shared_ptr<const BMFont>>& fontCache() {
    static std::unordered_map<std::string, std::shared_ptr<const BMFont>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const BMFont> BMFont::fromText(const std::string& text) {
    auto font = std::make_shared<BMFont>();
    if (!font->config.parse(text)) return nullptr;
    return font;
}

// Failures are not cached, so a later call tries the file again.
std::shared_ptr<const BMFont> BMFont::load(const std::string& fntFile) {
    if (fntFile.empty()) return nullptr;
    auto& cache = fontCache();
    auto it = cache.find(fntFile);
    if (it != cache.end()) return it->second;
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(FileUtils::getInstance()->getFileData(fntFile.c_str(), "rb", &size));
    if (!data) return nullptr;
    auto font = std::make_shared<BMFont>();
    if (!font->config.parse(std::string(reinterpret_cast<const char*>(data.get()), size))) return nullptr;
    font->fileName = fntFile;
    std::string dir = directoryOf(fntFile);
    // One entry is pushed for each page, null when it has no name or its image fails to load, so
    // that pages stays indexed by page id. The image is looked up beside the font first and then
    // by its bare name.
    for (const auto& page : font->config.pageFiles()) {
        std::shared_ptr<Texture2D> tex;
        if (!page.empty()) {
            tex = TextureCache::getInstance()->addImage(dir + page);
            if (!tex && !dir.empty()) tex = TextureCache::getInstance()->addImage(page);
        }
        font->pages.push_back(tex);
    }
    cache[fntFile] = font;
    return font;
}

// The entries are shared pointers: fonts still held elsewhere stay alive, and the next load reads
// the file anew.
void BMFont::purgeCache() { fontCache().clear(); }

std::vector<std::pair<std::string, size_t>> BMFont::cachedFonts() {
    std::vector<std::pair<std::string, size_t>> out;
    for (const auto& entry : fontCache()) out.emplace_back(entry.first, entry.second->config.glyphCount());
    return out;
}

// ---- text ----

namespace {

struct Measurer {
    const BMFontConfiguration& font;
    // A prev of 0 means no left neighbour and so no kerning. With a line height of 40 and no space
    // glyph, a space advances by 10; other missing characters take no width.
    float advance(uint32_t prev, uint32_t c) const {
        const BMFontGlyph* g = font.glyph(c);
        float a;
        if (g) a = float(g->xAdvance);
        else if (c == ' ') a = float(font.lineHeight()) / 4;  // fonts without a space glyph
        else a = 0;
        return a + (prev ? float(font.kerning(prev, c)) : 0.f);
    }
};

// Code points are kept between calls so a label's relayout reuses the storage.
std::vector<uint32_t>& scratchCodePoints() {
    static std::vector<uint32_t> cps;
    return cps;
}

// Half-open range of indexes into the decoded code points.
struct LineRange {
    size_t begin, end;
};
std::vector<LineRange>& scratchLines() {
    static std::vector<LineRange> lines;
    return lines;
}

// Greedy wrapping: takes characters until one overflows, then goes back to the last break. With a
// width of 50 and advances of 10, aaa bbb overflows at index 5, so the first line is [0, 3) and
// the next starts at 4.
void wrapParagraph(const std::vector<uint32_t>& cps, size_t begin, size_t end, float width, const Measurer& m,
                   std::vector<LineRange>& lines) {
    if (width <= 0) {
        lines.push_back({begin, end});
        return;
    }
    size_t pos = begin;
    for (;;) {
        float x = 0;
        uint32_t prev = 0;
        const size_t none = size_t(-1);
        // breakEnd is where the line would stop and breakNext where the following one would start.
        // They differ by one at a space, which belongs to neither line.
        size_t breakEnd = none, breakNext = none, overflow = none;
        for (size_t j = pos; j < end; ++j) {
            uint32_t c = cps[j];
            if (c == ' ') {
                breakEnd = j;
                breakNext = j + 1;
            } else if (isCJK(c) && j > pos) {
                breakEnd = j;
                breakNext = j;
            }
            float adv = m.advance(prev, c);
            // Spaces may hang past the edge without forcing a break. Requiring j > pos gives every
            // line at least one character, so a glyph wider than the line cannot stop progress.
            if (c != ' ' && x + adv > width && j > pos) {
                overflow = j;
                break;
            }
            x += adv;
            prev = c;
            // The break after the character is recorded only once it has fitted; the break before
            // it was recorded ahead of the width test, so an overflowing character can move down
            // itself.
            if (isCJK(c)) {
                breakEnd = j + 1;
                breakNext = j + 1;
            }
        }
        // An empty paragraph also ends here with an empty range, so blank lines keep their height.
        if (overflow == none) {
            lines.push_back({pos, end});
            return;
        }
        size_t lineEnd = overflow, next = overflow;
        // With no usable break, the word is split at the character that overflowed.
        if (breakEnd != none && breakEnd > pos) {
            lineEnd = breakEnd;
            next = breakNext;
        }
        lines.push_back({pos, lineEnd});
        pos = next;
        while (pos < end && cps[pos] == ' ') ++pos;  // a wrapped line starts at its word
        if (pos >= end) return;
    }
}

}  // namespace

void layoutText(const BMFontConfiguration& font, const std::string& utf8, float lineWidth, TextAlignment alignment,
                TextLayout& out) {
    out.clear();
    auto& cps = scratchCodePoints();
    decodeUtf8(utf8, cps);
    auto& lines = scratchLines();
    lines.clear();
    Measurer m{font};
    if (!cps.empty()) {
        size_t start = 0;
        // Runs one step past the end to flush the last paragraph. A text ending in a newline
        // therefore gets a final empty line.
        for (size_t i = 0; i <= cps.size(); ++i) {
            if (i == cps.size() || cps[i] == '\n') {
                wrapParagraph(cps, start, i, lineWidth, m, lines);
                start = i + 1;
            }
        }
    }
    const float lh = float(font.lineHeight());
    const float height = lh * float(lines.size());
    float widest = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        // y grows upwards: two lines of height 40 have their tops at 80 and 40, and yOffset is
        // measured down from the top.
        const float top = height - lh * float(li);
        float x = 0, visibleEnd = 0;
        uint32_t prev = 0;
        for (size_t j = lines[li].begin; j < lines[li].end; ++j) {
            uint32_t c = cps[j];
            // Skipped so that a CR LF line end places the same glyphs as a plain LF.
            if (c == '\r') continue;
            float kern = prev ? float(font.kerning(prev, c)) : 0.f;
            const BMFontGlyph* g = font.glyph(c);
            x += kern;
            if (g && g->width > 0 && g->height > 0) {
                PlacedGlyph pg;
                pg.codePoint = c;
                pg.line = int(li);
                pg.glyph = g;
                pg.box = Rect(x + float(g->xOffset), top - float(g->yOffset) - float(g->height), float(g->width),
                              float(g->height));
                out.glyphs.push_back(pg);
            }
            // The kerning was already added to x, so passing 0 for prev keeps it from counting
            // twice.
            x += m.advance(0, c);
            // Trailing spaces do not count towards the width, so they cannot push centred or
            // right-aligned text off its place.
            if (c != ' ') visibleEnd = x;
            prev = c;
        }
        out.lineWidths.push_back(visibleEnd);
        widest = std::max(widest, visibleEnd);
    }
    const float contentWidth = lineWidth > 0 ? lineWidth : widest;
    out.lineStarts.resize(lines.size(), 0.f);
    for (size_t li = 0; li < lines.size(); ++li) {
        float slack = contentWidth - out.lineWidths[li];
        // With a content width of 200 and a line of 150, the slack is 50: centred text moves by
        // 25, right-aligned text by 50.
        float shift = alignment == TextAlignment::Center ? slack / 2
                      : alignment == TextAlignment::Right ? slack
                                                          : 0.f;
        out.lineStarts[li] = shift;
    }
    // Done last, because without a wrap width the content width is known only after every line is
    // measured.
    for (auto& g : out.glyphs) g.box.origin.x += out.lineStarts[size_t(g.line)];
    out.size = Size(contentWidth, height);
}

}  // namespace engine
