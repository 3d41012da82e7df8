/*
 * Describes a picture's region in a texture and turns points of the picture into texture
 * coordinates. The size in rect is that of the upright picture, even when the region is stored
 * rotated.
 */
#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame SpriteFrame::fromTexture(const std::shared_ptr<Texture2D>& texture) {
    if (!texture) return SpriteFrame{};
    return fromTexture(texture, Rect(0, 0, float(texture->pixelsWide()), float(texture->pixelsHigh())));
}

SpriteFrame SpriteFrame::fromTexture(const std::shared_ptr<Texture2D>& texture, const Rect& rect) {
    SpriteFrame f;
    f.texture = texture;
    f.rect = rect;
    f.originalSize = rect.size;
    return f;
}

Rect SpriteFrame::trimmedBox() const {
    float w = rect.size.width, h = rect.size.height;
    // The offset is measured from the centred position: 60 wide in an original 100 with offset 5
    // starts at 25.
    return Rect((originalSize.width - w) / 2 + offset.x, (originalSize.height - h) / 2 + offset.y, w, h);
}

void SpriteFrame::texCoord(float px, float py, float& u, float& v) const {
    if (!texture) {
        u = v = 0;
        return;
    }
    float tx, ty;  // texture pixels, from the top-left
    if (rotated) {
        // Stored turned clockwise: the picture's left edge runs along the region's top.
        tx = rect.origin.x + py;
        // A rotated 60 by 40 picture thus covers 40 texels across and 60 down.
        ty = rect.origin.y + px;
    } else {
        tx = rect.origin.x + px;
        // Picture y counts up, texture rows count down.
        ty = rect.origin.y + (rect.size.height - py);
    }
    u = texture->u(tx);
    v = texture->v(ty);
}

}  // namespace engine
