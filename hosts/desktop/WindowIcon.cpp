/*
 * Builds an RGBA window icon from two frames of the game's atlas: the tile is copied as the
 * background and the smaller icon is blended over its centre. The frame rectangles come from the
 * plist, the pixels from the decoded PNG. The result has the tile's size; an empty image comes
 * back when a frame is missing, rotated or outside the picture, or when the PNG cannot be decoded.
 */
#include "WindowIcon.h"

#include <algorithm>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Plist.h"

namespace hosts {

namespace {
constexpr const char* kAtlasPicture = "pic/pic.png";
constexpr const char* kAtlasFrames = "pic/pic.plist";
constexpr const char* kTileFrame = "c3.png";   // the green tile
constexpr const char* kIconFrame = "icon1d.png";  // the star
constexpr float kIconScale = 0.8f;  // as the board shows the icon on its tile

// The frame's rectangle in the atlas; unrotated frames only (the tiles are never rotated).
bool frameRect(const engine::PlistValue& frames, const char* name, engine::Rect& out) {
    const engine::PlistValue& f = frames[name];
    if (!f.isDict() || f["rotated"].asBool()) return false;
    return engine::parsePlistRect(f["frame"].asString(), out) && out.size.width > 0 && out.size.height > 0;
}

// Has to pass for both rectangles before pixel() is used, since pixel() does no bounds check of
// its own.
bool inside(const engine::Image& image, const engine::Rect& r) {
    return r.getMinX() >= 0 && r.getMinY() >= 0 && r.getMaxX() <= image.width && r.getMaxY() <= image.height;
}

const unsigned char* pixel(const engine::Image& image, int x, int y) {
    return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}
}  // namespace

engine::Image makeWindowIcon() { return makeWindowIcon(*engine::FileUtils::getInstance()); }

engine::Image makeWindowIcon(engine::FileUtils& files) {
    engine::Image atlas;
    const std::vector<unsigned char> frames = files.getDataFromFile(kAtlasFrames);
    const engine::PlistValue root =
        engine::parsePlist(reinterpret_cast<const char*>(frames.data()), frames.size());
    engine::Rect tile, icon;
    if (!frameRect(root["frames"], kTileFrame, tile) || !frameRect(root["frames"], kIconFrame, icon)) return {};
    // The picture is read and decoded only after both frames are found.
    const std::vector<unsigned char> picture = files.getDataFromFile(kAtlasPicture);
    if (picture.empty() || !engine::decodePNG(picture.data(), picture.size(), atlas) || !inside(atlas, tile) ||
        !inside(atlas, icon))
        return {};

    engine::Image out;
    out.width = int(tile.size.width);
    out.height = int(tile.size.height);
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const unsigned char* s = pixel(atlas, int(tile.origin.x) + x, int(tile.origin.y) + y);
            std::copy(s, s + 4, &out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4]);
        }
    // The icon, scaled by nearest pixel, centred, laid over the tile ("over" blending).
    const float w = icon.size.width * kIconScale, h = icon.size.height * kIconScale;
    const float left = (out.width - w) / 2, top = (out.height - h) / 2;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Maps the centre of an output pixel back into the icon. With an 80-wide tile and a
            // 60-wide icon, w is 48 and left 16: x = 16 gives u = 0.625, column 0, and x = 63
            // gives 59.375, column 59.
            const float u = (x + 0.5f - left) / kIconScale, v = (y + 0.5f - top) / kIconScale;
            // Negative values are rejected before the cast, because int(-0.625) is 0 and would
            // repeat the icon's first column outside its edge.
            if (u < 0 || v < 0 || u >= icon.size.width || v >= icon.size.height) continue;
            const unsigned char* s = pixel(atlas, int(icon.origin.x) + int(u), int(icon.origin.y) + int(v));
            unsigned char* d = &out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
            const int a = s[3];
            // The icon's alpha weights the two colours: 200 over 100 at a = 128 gives 38300 / 255
            // = 150.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>((s[c] * a + d[c] * (255 - a)) / 255);
            d[3] = static_cast<unsigned char>(a + d[3] * (255 - a) / 255);
        }
    return out;
}

}  // namespace hosts
