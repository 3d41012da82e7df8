/*
 * Shows one sprite frame as a single textured quad. The factories that take a picture end in
 * initWithSpriteFrame, which checks the frame and passes it to setDisplayFrame; that also sets the
 * content size from the untrimmed size. When drawn, makeQuad places the trimmed part inside that
 * box, applies flips and tint, and draw submits the quad with the chosen blend mode.
 */
#include "engine/Sprite.h"

#include "QuadUtil.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

using namespace render_detail;

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile) {
    return createAutoreleasedWith<Sprite>(&Sprite::initWithFile, imageFile);
}

Sprite* Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    return createAutoreleasedWith<Sprite>(&Sprite::initWithSpriteFrame, frame);
}

Sprite* Sprite::createWithSpriteFrame(const SpriteFrame* frame) {
    // A null frame gives a null sprite, so createWithSpriteFrameName can pass on a failed lookup
    // unchecked.
    return frame ? createWithSpriteFrame(*frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

Sprite* Sprite::createWithTexture(const std::shared_ptr<Texture2D>& texture) {
    return texture ? createWithSpriteFrame(SpriteFrame::fromTexture(texture)) : nullptr;
}

Sprite* Sprite::createWithTexture(const std::shared_ptr<Texture2D>& texture, const Rect& rect) {
    return texture ? createWithSpriteFrame(SpriteFrame::fromTexture(texture, rect)) : nullptr;
}

// Run on its own, this leaves the sprite without a frame, and draw does nothing until
// setDisplayFrame supplies one.
bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    auto texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) return false;
    return initWithSpriteFrame(SpriteFrame::fromTexture(texture));
}

bool Sprite::initWithSpriteFrame(const SpriteFrame& frame) {
    if (!frame.valid() || !init()) return false;
    setDisplayFrame(frame);
    return true;
}

void Sprite::setDisplayFrame(const SpriteFrame& frame) {
    // Compared before the assignment, since afterwards the two would be equal. The content size is
    // set even for an equal frame, which undoes a size given by the caller.
    if (!(frame_ == frame)) markChanged();
    frame_ = frame;
    setContentSize(frame.originalSize);
}

void Sprite::setFlipX(bool flip) {
    if (flip == flipX_) return;
    flipX_ = flip;
    markChanged();
}

void Sprite::setFlipY(bool flip) {
    if (flip == flipY_) return;
    flipY_ = flip;
    markChanged();
}

void Sprite::setBlendMode(BlendMode mode) {
    if (mode == blend_) return;
    blend_ = mode;
    markChanged();
}

Quad Sprite::makeQuad(const AffineTransform& world) const {
    Quad q;
    const Rect box = frame_.trimmedBox();
    const Size& content = getContentSize();
    float x0 = box.getMinX(), x1 = box.getMaxX(), y0 = box.getMinY(), y1 = box.getMaxY();
    // Mirroring the picture also mirrors where the trimmed part sits in the box.
    if (flipX_) {
        // In content 100 wide, a part from 10 to 40 moves to 60 to 90.
        x0 = content.width - box.getMaxX();
        x1 = content.width - box.getMinX();
    }
    if (flipY_) {
        y0 = content.height - box.getMaxY();
        y1 = content.height - box.getMinY();
    }
    setQuadPositions(q, world, x0, y0, x1, y1);
    const float w = box.size.width, h = box.size.height;
    // Flipping swaps the picture coordinates of opposite edges while the corner positions keep
    // their order. The range is the trimmed part, not the whole content box.
    setQuadTexCoords(q, frame_, flipX_ ? w : 0, flipY_ ? h : 0, flipX_ ? 0 : w, flipY_ ? 0 : h);
    setQuadColor(q, tint(getColor(), getOpacity()));
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!frame_.texture || getOpacity() == 0) return;
    Quad q = makeQuad(world);
    renderer.drawQuads(frame_.texture.get(), &q, 1, blend_);
}

}  // namespace engine
