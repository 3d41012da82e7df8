#pragma once
// An offscreen framebuffer with a colour texture: what render textures and the
// transitions draw scenes into.
#include <memory>
#include <optional>

#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

class Renderer;

class RenderTarget {
public:
    // pixelW x pixelH pixels; null when the framebuffer cannot be made.
    static std::unique_ptr<RenderTarget> create(int pixelW, int pixelH);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Drawing through renderer goes into this target, showing worldRect on all of it,
    // until end(). clear fills it first (use alpha 0 for a transparent start); without
    // one, drawing lands on what the target holds.
    void begin(Renderer& renderer, const Rect& worldRect, std::optional<Color4B> clear);
    void end();

    // The picture as top-down RGBA; the framebuffer binding is left as it was.
    bool readPixels(Image& out) const;

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }

    // After a lost context and Texture2D::reloadAll: a new framebuffer (contents are gone).
    void recreate();
    static void recreateAll();

private:
    RenderTarget(int w, int h);
    bool build();

    int width_ = 0;
    int height_ = 0;
    unsigned fbo_ = 0;
    std::shared_ptr<Texture2D> texture_;
    Renderer* active_ = nullptr;
};

}  // namespace engine
