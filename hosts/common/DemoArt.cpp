/*
 * Computes the demo's pictures in memory and hands them out as shared textures, and writes its
 * bitmap font to disk. The tile and the panel come from one routine that turns the distance to a
 * rounded outline into alpha and a darker rim; each texture is cached only while something still
 * uses it. The font starts as dot patterns, which are enlarged onto one page with a shadow and
 * described by a matching text file. Page and description are computed from the same cell
 * constants, so a change to those moves both.
 */
#include "DemoArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace demo {

namespace {

// Clamping comes before the cast, so a value out of range cannot wrap round; 0.5 becomes 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Coverage of a rounded rectangle (inset by `inset`, corner radius r) at a pixel centre.
float roundedCoverage(float x, float y, float size, float inset, float r) {
    // The corner centres span a core from lo to hi, and a pixel within r of that core is inside.
    // With size 64, inset 1 and r 12 the core runs from 13 to 51. The centre (1.5, 32) is 11.5
    // away and fully covered, (0.5, 32) is 12.5 away and clear, and (4.5, 4.5) on the corner is
    // 12.02 away and gets 0.48.
    const float lo = inset + r, hi = size - inset - r;
    const float dx = std::max({lo - x, 0.0f, x - hi});
    const float dy = std::max({lo - y, 0.0f, y - hi});
    const float dist = std::sqrt(dx * dx + dy * dy) - r;  // < 0 inside
    return std::clamp(0.5f - dist, 0.0f, 1.0f);
}

engine::Image roundedSquare(int size, float radius, bool bevel) {
    engine::Image img;
    img.width = img.height = size;
    img.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float outer = roundedCoverage(px, py, float(size), 1.0f, radius);
            // A lighter top and a darker rim read as a raised tile once tinted.
            float shade = bevel ? 1.0f - 0.25f * (py / size) : 1.0f;
            // The second outline lies further in, so the band between the two becomes the rim: 4
            // pixels wide on a bevelled picture, 2 on a flat one. Taking 2 off the radius keeps
            // the rim even round the corners.
            const float inner = roundedCoverage(px, py, float(size), bevel ? 5.0f : 3.0f, radius - 2.0f);
            // Inside the rim the shade is unchanged; on the rim it falls to 72 %.
            shade *= 0.72f + 0.28f * inner;
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = toByte(shade);
            // Only alpha follows the outer shape. Pixels outside it keep the rim's grey, so
            // blending between neighbours at the edge does not pull in black.
            p[3] = toByte(outer);
        }
    }
    return img;
}

// 5 x 7 pixel glyphs, '#' = ink.
struct GlyphArt {
    char ch;
    // Each row needs five characters, because writeFont reads columns 0 to 4 without looking for
    // the end of the string.
    const char* rows[7];
};
const GlyphArt kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {',', {"     ", "     ", "     ", "     ", " ##  ", "  #  ", " #   "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'?', {" ### ", "#   #", "    #", "   # ", "  #  ", "     ", "  #  "}},
    {'x', {"     ", "     ", "#   #", " # # ", "  #  ", " # # ", "#   #"}},
};

constexpr int kDot = 4;                    // pixels per glyph dot
constexpr int kShadow = 2;                 // drop shadow offset
constexpr int kGlyphW = 5 * kDot + kShadow;
constexpr int kGlyphH = 7 * kDot + kShadow;
// The 2 extra pixels leave a clear pixel on each side of a glyph, so filtering does not pick up
// its neighbour. A cell is 24 x 32.
constexpr int kCellW = kGlyphW + 2, kCellH = kGlyphH + 2;
constexpr int kColumns = 16;
// Five dots of ink and one of space, 24 pixels. The shadow reaches 2 pixels into that space.
constexpr int kAdvance = 6 * kDot;
constexpr int kLineHeight = 9 * kDot;
constexpr int kTop = kDot;  // space above the capitals inside a line

// Draws the glyphs onto one page and collects their records in the same loop, so each rectangle
// matches its picture. Returns false when either file cannot be written.
bool writeFont(const std::string& fntPath, const std::string& pngName, const std::string& pngPath) {
    const int count = static_cast<int>(sizeof(kGlyphs) / sizeof(kGlyphs[0]));
    // Rounds up: the 44 glyphs need 3 rows of 16, which makes the page 96 pixels high.
    const int rows = (count + kColumns - 1) / kColumns;
    engine::Image page;
    page.width = 512;
    page.height = std::max(64, rows * kCellH);
    page.rgba.assign(static_cast<size_t>(page.width) * page.height * 4, 0);

    std::ostringstream fnt;
    fnt << "info face=\"Demo\" size=" << kLineHeight << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
        << "smooth=0 aa=1 padding=0,0,0,0 spacing=1,1\n";
    fnt << "common lineHeight=" << kLineHeight << " base=" << (kTop + 7 * kDot) << " scaleW=" << page.width
        << " scaleH=" << page.height << " pages=1 packed=0\n";
    // The bare file name, not the path: the page is looked up beside the .fnt.
    fnt << "page id=0 file=\"" << pngName << "\"\n";
    fnt << "chars count=" << (count + 1) << "\n";
    // The space has no picture, only an advance.
    fnt << "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=" << kAdvance << " page=0 chnl=15\n";
    for (int i = 0; i < count; ++i) {
        const int cx = (i % kColumns) * kCellW + 1, cy = (i / kColumns) * kCellH + 1;
        // Shadow first (black), then the ink (white) on top.
        for (int pass = 0; pass < 2; ++pass) {
            const int off = pass == 0 ? kShadow : 0;
            const uint8_t value = pass == 0 ? 0 : 255;
            const uint8_t alpha = pass == 0 ? 150 : 255;
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c) {
                    if (kGlyphs[i].rows[r][c] != '#') continue;
                    for (int dy = 0; dy < kDot; ++dy)
                        for (int dx = 0; dx < kDot; ++dx) {
                            const int x = cx + off + c * kDot + dx, y = cy + off + r * kDot + dy;
                            uint8_t* p = &page.rgba[(static_cast<size_t>(y) * page.width + x) * 4];
                            // Pixels are replaced, not blended, so the ink must come second or the
                            // shadow would cut into it.
                            p[0] = p[1] = p[2] = value;
                            p[3] = alpha;
                        }
                }
        }
        auto emit = [&](int code) {
            fnt << "char id=" << code << " x=" << cx << " y=" << cy << " width=" << kGlyphW << " height=" << kGlyphH
                << " xoffset=0 yoffset=" << kTop << " xadvance=" << kAdvance << " page=0 chnl=15\n";
        };
        const char ch = kGlyphs[i].ch;
        // Plain char may be signed; the cast keeps the code from being negative.
        emit(static_cast<unsigned char>(ch));
        // Lower case shows as upper case (the small x excepted, it has its own picture).
        if (ch >= 'A' && ch <= 'Z' && ch != 'X') emit(ch - 'A' + 'a');
    }
    // The page goes first, so a failure here leaves no new .fnt pointing at a page that was not
    // written.
    if (!engine::writePNG(pngPath, page)) return false;
    std::ofstream out(fntPath, std::ios::binary | std::ios::trunc);
    out << fnt.str();
    // Closing flushes the buffer, so a write that fails only at the end still shows in the state
    // tested next.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

std::shared_ptr<engine::Texture2D> tileTexture() {
    // The weak pointer does not keep the texture alive. It goes with its last user, and the next
    // call draws it again.
    static std::weak_ptr<engine::Texture2D> cached;
    if (auto t = cached.lock()) return t;
    auto t = engine::Texture2D::createWithImage(roundedSquare(64, 12.0f, true));
    cached = t;
    return t;
}

std::shared_ptr<engine::Texture2D> panelTexture() {
    static std::weak_ptr<engine::Texture2D> cached;
    if (auto t = cached.lock()) return t;
    // Radius 14 and inset 1 make corners of 15 pixels, leaving 18 of the 48 in the middle to
    // stretch. Without the bevel that middle is one even shade.
    auto t = engine::Texture2D::createWithImage(roundedSquare(48, 14.0f, false));
    cached = t;
    return t;
}

std::string demoFontFile() {
    auto* files = engine::FileUtils::getInstance();
    const std::string dir = files->getWritablePath() + "demo/";
    // A folder of its own keeps the demo's files apart from the game's.
    std::error_code error;
    // The error is not examined: if the folder cannot be made, writing the files fails below and
    // is reported there.
    std::filesystem::create_directories(dir, error);
    const std::string fnt = dir + "demofont.fnt";
    const std::string png = dir + "demofont.png";
    if (!writeFont(fnt, "demofont.png", png)) {
        engine::writeLog("demo: cannot write the demo font into %s", dir.c_str());
        return {};
    }
    return fnt;
}

}  // namespace demo
