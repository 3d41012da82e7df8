#pragma once
// A node showing one picture: a sprite frame of an atlas, an image file or a texture.
// Its content size is the frame's untrimmed size; opacity and colour tint what it
// draws (they do not reach its children). Flip by a negative scale, or with
// setFlipX/setFlipY which mirror only the picture.
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();  // shows nothing until given a frame
    // An image file through the file-lookup service and the texture cache; null when it cannot be loaded.
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithSpriteFrame(const SpriteFrame& frame);
    static Sprite* createWithSpriteFrame(const SpriteFrame* frame);  // null for null
    // A frame of the sprite-frame cache; null when there is none of that name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithTexture(const std::shared_ptr<Texture2D>& texture);
    static Sprite* createWithTexture(const std::shared_ptr<Texture2D>& texture, const Rect& rect);

    bool init() override;
    bool initWithFile(const std::string& imageFile);
    bool initWithSpriteFrame(const SpriteFrame& frame);

    // Shows another frame; the content size becomes its untrimmed size.
    void setDisplayFrame(const SpriteFrame& frame);
    const SpriteFrame& displayFrame() const { return frame_; }
    bool isFrameDisplayed(const SpriteFrame& frame) const { return frame_ == frame; }
    const std::shared_ptr<Texture2D>& getTexture() const { return frame_.texture; }

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendMode(BlendMode mode);
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;
    // The quad draw() submits, for the given world transform.
    Quad makeQuad(const AffineTransform& world) const;

private:
    SpriteFrame frame_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
