/*
 * Lets a node collect drawing in an offscreen target and then shows the result as one textured
 * quad. Drawing happens between begin and end, with active_ telling whether the target is open;
 * clear and renderNode are built on the same pair. The content size is in local units, while the
 * target's size in pixels is scaled by pixelScale.
 */
#include "engine/RenderTexture.h"

#include <cmath>

#include "QuadUtil.h"
#include "engine/Graphics.h"
#include "engine/Renderer.h"

namespace engine {

using namespace render_detail;

RenderTexture* RenderTexture::create(int width, int height, float pixelScale) {
    return createAutoreleasedWith<RenderTexture>(&RenderTexture::initWithSize, width, height, pixelScale);
}

bool RenderTexture::initWithSize(int width, int height, float pixelScale) {
    // The negated test also turns away a NaN scale, which a plain "<= 0" would let through.
    if (!Node::init() || width <= 0 || height <= 0 || width > 8192 || height > 8192 || !(pixelScale > 0) ||
        pixelScale > 16)
        return false;
    // Rounded to the nearest pixel: 101 units at scale 0.5 give 50.5, hence 51.
    int pw = int(std::lround(float(width) * pixelScale)), ph = int(std::lround(float(height) * pixelScale));
    target_ = RenderTarget::create(pw, ph);
    if (!target_) return false;
    setContentSize(Size(float(width), float(height)));
    return true;
}

void RenderTexture::begin() { beginDrawing(std::nullopt); }

void RenderTexture::beginWithClear(const Color4B& clearColor) { beginDrawing(clearColor); }

void RenderTexture::beginDrawing(std::optional<Color4B> clear) {
    Renderer* r = Renderer::current();
    // Begins do not nest: a second one is ignored, its clear colour too, and the first end closes
    // the target.
    if (!r || active_) return;
    active_ = true;
    const Size& s = getContentSize();
    target_->begin(*r, Rect(0, 0, s.width, s.height), clear);
}

void RenderTexture::end() {
    if (!active_) return;
    target_->end();
    active_ = false;
    markChanged();  // the picture it shows is new
}

void RenderTexture::clear(const Color4B& color) {
    beginWithClear(color);
    end();
}

void RenderTexture::renderNode(Node* node) {
    Renderer* r = Renderer::current();
    if (!node || !r) return;
    bool wasActive = active_;
    // Opened here only if the caller has not done so, so several nodes can share one begin and
    // end.
    if (!wasActive) begin();
    // The identity makes the target the node's parent space; this node's own position plays no
    // part.
    node->visit(*r, AffineTransform());
    if (!wasActive) end();
}

const std::shared_ptr<Texture2D>& RenderTexture::getTexture() const { return target_->texture(); }

bool RenderTexture::readPixels(Image& out) { return target_->readPixels(out); }

bool RenderTexture::saveToFile(const std::string& path) {
    Image image;
    return readPixels(image) && writePNG(path, image);
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& world) {
    if (getOpacity() == 0) return;
    const auto& tex = target_->texture();
    SpriteFrame f = SpriteFrame::fromTexture(tex);
    const Size& s = getContentSize();
    Quad q;
    setQuadPositions(q, world, 0, 0, s.width, s.height);
    setQuadTexCoords(q, f, 0, 0, f.rect.size.width, f.rect.size.height);
    // The picture holds premultiplied colour, so opacity scales all four channels.
    const uint8_t a = getOpacity();
    // Divides by 255 with rounding: 200 at opacity 128 is 25727 / 255, so 100.
    auto mul = [a](uint8_t c) { return uint8_t((unsigned(c) * a + 127) / 255); };
    const Color3B& c = getColor();
    setQuadColor(q, Color4B(mul(c.r), mul(c.g), mul(c.b), a));
    renderer.drawQuads(tex.get(), &q, 1, BlendMode::Premultiplied);
}

}  // namespace engine
