#pragma once
// A 9-slice sprite: a frame cut into a 3 x 3 grid whose corners keep their size, whose
// edges stretch along one axis and whose centre stretches both ways to fill the
// preferred size. Without cap insets the frame is cut in thirds.
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Scale9Sprite : public Node {
public:
    // Null when the frame has no texture.
    static Scale9Sprite* createWithSpriteFrame(const SpriteFrame& frame);
    // capInsets: the centre piece in the frame's pixels, origin at its top-left corner.
    static Scale9Sprite* createWithSpriteFrame(const SpriteFrame& frame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
    // An image file (through the texture cache); null when it cannot be loaded.
    static Scale9Sprite* create(const std::string& imageFile);

    bool initWithSpriteFrame(const SpriteFrame& frame, const Rect& capInsets);

    // The size it is drawn at (its content size). Starts as the frame's size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& centre);
    const Rect& getCapInsets() const { return centre_; }
    const SpriteFrame& getSpriteFrame() const { return frame_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

    // The pieces in local coordinates (untinted, white): up to 9, empty ones left out.
    int buildLocalQuads(Quad out[9]) const;
    // Cut in thirds.
    static Rect defaultInsets(const SpriteFrame& frame);

private:
    SpriteFrame frame_;
    Rect centre_;
};

}  // namespace engine
