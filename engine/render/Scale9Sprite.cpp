/*
 * Stretches a picture to the content size while its borders keep their size, by cutting it into
 * three columns and three rows. The centre rectangle, in picture pixels from the top-left, says
 * where to cut. axisEdges turns the cuts into source and target edges for one axis,
 * buildLocalQuads pairs the two axes into at most nine quads, and draw places those in the world
 * with the node's tint.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>

#include "QuadUtil.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

using namespace render_detail;

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    return createWithSpriteFrame(frame, defaultInsets(frame));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(const SpriteFrame& frame, const Rect& capInsets) {
    return createAutoreleasedWith<Scale9Sprite>(&Scale9Sprite::initWithSpriteFrame, frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName) {
    const SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return f ? createWithSpriteFrame(*f) : nullptr;
}

Scale9Sprite* Scale9Sprite::create(const std::string& imageFile) {
    auto texture = TextureCache::getInstance()->addImage(imageFile);
    return texture ? createWithSpriteFrame(SpriteFrame::fromTexture(texture)) : nullptr;
}

Rect Scale9Sprite::defaultInsets(const SpriteFrame& frame) {
    const float w = frame.rect.size.width, h = frame.rect.size.height;
    // The middle third on both axes: a 30 by 60 picture gets a centre at (10, 20) of size 10 by
    // 20.
    return Rect(w / 3, h / 3, w / 3, h / 3);
}

bool Scale9Sprite::initWithSpriteFrame(const SpriteFrame& frame, const Rect& capInsets) {
    if (!frame.valid() || !Node::init()) return false;
    // Stored before the insets are set, because setCapInsets clamps against the size of frame_.
    frame_ = frame;
    setCapInsets(capInsets);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(frame.rect.size);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& centre) {
    // Kept inside the picture so every piece has a size of zero or more.
    const float w = frame_.rect.size.width, h = frame_.rect.size.height;
    // The low edge is clamped first and then bounds the high one, so the width cannot be negative.
    // In a picture 30 wide, -5 to 40 becomes 0 to 30, and 35 to 45 becomes an empty centre at 30.
    float x0 = std::clamp(centre.getMinX(), 0.f, w), x1 = std::clamp(centre.getMaxX(), x0, w);
    float y0 = std::clamp(centre.getMinY(), 0.f, h), y1 = std::clamp(centre.getMaxY(), y0, h);
    const Rect next(x0, y0, x1 - x0, y1 - y0);
    if (next == centre_) return;
    centre_ = next;
    markChanged();
}

namespace {
// Source (picture pixels) and target (local units) edges of one axis. When the target
// is smaller than the two fixed ends, the ends shrink proportionally and the middle vanishes.
void axisEdges(float total, float lowEnd, float highEnd, float target, float src[4], float dst[4]) {
    src[0] = 0;
    src[1] = lowEnd;
    src[2] = total - highEnd;
    src[3] = total;
    float ends = lowEnd + highEnd;
    // Ends of 10 and 20 in a target of 15 give k = 0.5 and target edges 0, 5, 5, 15. With a target
    // of 100, k stays 1 and the edges are 0, 10, 80, 100.
    float k = (ends > target && ends > 0) ? target / ends : 1.f;
    dst[0] = 0;
    dst[1] = lowEnd * k;
    dst[2] = target - highEnd * k;
    dst[3] = target;
}
}  // namespace

int Scale9Sprite::buildLocalQuads(Quad out[9]) const {
    const float w = frame_.rect.size.width, h = frame_.rect.size.height;
    const Size& size = getContentSize();
    float sx[4], dx[4], sy[4], dy[4];
    // A negative content size counts as zero, which leaves no piece to draw.
    axisEdges(w, centre_.getMinX(), w - centre_.getMaxX(), std::max(0.f, size.width), sx, dx);
    // Rows counted from the bottom (y up): the bottom piece is below the centre's bottom edge.
    const float bottom = h - centre_.getMaxY(), top = centre_.getMinY();
    axisEdges(h, bottom, top, std::max(0.f, size.height), sy, dy);
    int n = 0;
    const AffineTransform identity;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Pieces without area on the target or in the picture are skipped, so the array fills
            // without gaps and n can be less than nine.
            if (dx[col + 1] <= dx[col] || dy[row + 1] <= dy[row]) continue;
            if (sx[col + 1] <= sx[col] || sy[row + 1] <= sy[row]) continue;
            Quad& q = out[n++];
            setQuadPositions(q, identity, dx[col], dy[row], dx[col + 1], dy[row + 1]);
            setQuadTexCoords(q, frame_, sx[col], sy[row], sx[col + 1], sy[row + 1]);
            // Plain white for now; draw hands the real tint to placeQuad.
            setQuadColor(q, Color4B(255, 255, 255, 255));
        }
    }
    return n;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!frame_.texture || getOpacity() == 0) return;
    Quad local[9];
    int n = buildLocalQuads(local);
    const Color4B c = tint(getColor(), getOpacity());
    for (int i = 0; i < n; ++i) placeQuad(local[i], world, c);
    renderer.drawQuads(frame_.texture.get(), local, n);
}

}  // namespace engine
