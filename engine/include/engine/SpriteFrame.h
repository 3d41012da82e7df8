#pragma once
// A picture inside a texture: the region of an atlas (possibly trimmed and stored
// rotated) plus the untrimmed size it stands for. A small value: sprites copy it.
#include <memory>

#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

struct SpriteFrame {
    std::shared_ptr<Texture2D> texture;
    Rect rect;           // region in texture pixels, origin top-left; size as displayed (unrotated)
    bool rotated = false;  // stored turned 90 degrees clockwise: the region is rect.height wide
    Vec2 offset;         // centre of the trimmed picture relative to the untrimmed centre, y up
    Size originalSize;   // untrimmed size: the sprite's content size

    // The whole of a texture.
    static SpriteFrame fromTexture(const std::shared_ptr<Texture2D>& texture);
    // A region of a texture (not rotated, not trimmed).
    static SpriteFrame fromTexture(const std::shared_ptr<Texture2D>& texture, const Rect& rect);

    bool valid() const { return texture != nullptr; }
    // Where the trimmed picture sits inside the untrimmed box (origin bottom-left).
    Rect trimmedBox() const;
    // Texture coordinates of a point of the trimmed picture, given in pixels from its
    // bottom-left corner (y up); handles rotation and bottom-up render targets.
    void texCoord(float px, float py, float& u, float& v) const;

    bool operator==(const SpriteFrame& o) const {
        return texture == o.texture && rect == o.rect && rotated == o.rotated && offset == o.offset &&
               originalSize == o.originalSize;
    }
};

}  // namespace engine
