#pragma once
// The seam between the scene graph and OpenGL ES 2.0. Nodes submit quads in world
// (design) coordinates while the tree is visited; the renderer batches consecutive
// quads that share texture, blending and clipping into one draw call.
#include <cstdint>
#include <vector>

#include "engine/RedrawMark.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

// A rectangle of framebuffer pixels, origin bottom-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    long long area() const { return w > 0 && h > 0 ? static_cast<long long>(w) * h : 0; }
    bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

struct QuadVertex {
    float x, y;          // world (design) coordinates
    float u, v;          // texture coordinates, 0..1
    uint8_t r, g, b, a;  // tint and opacity, not premultiplied
};

// Corner order: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    QuadVertex v[4];
};

enum class BlendMode : uint8_t {
    Alpha,           // straight alpha (textures are stored unpremultiplied)
    Additive,
    Premultiplied,   // colour already multiplied by alpha (render-target contents)
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // The renderer the current frame draws with (set by the director / host).
    static Renderer* current();
    static void setCurrent(Renderer* renderer);

    // Starts a frame: clears the whole framebuffer (fbWidth x fbHeight pixels) to the
    // clear colour (the letterbox bars), then maps designRect onto viewportPixels
    // (x, y, w, h in framebuffer pixels, origin bottom-left).
    virtual void beginFrame(int fbWidth, int fbHeight, const Rect& viewportPixels,
                            const Rect& designRect, Color4B clear) = 0;
    // Flushes and finishes the frame (statistics become drawCallsLastFrame()).
    virtual void endFrame() = 0;

    // texture == nullptr draws an untextured (solid colour) quad.
    virtual void drawQuads(const Texture2D* texture, const Quad* quads, int count,
                           BlendMode blend = BlendMode::Alpha) = 0;
    // Clipping in world (design) coordinates; nested rects intersect.
    virtual void pushScissor(const Rect& worldRect) = 0;
    virtual void popScissor() = 0;
    // Draws everything queued so far.
    virtual void flush() = 0;
    // Statistics of the last completed frame (for tests and benchmarks).
    virtual int drawCallsLastFrame() const = 0;

    // ---- partial frames ----
    // A renderer that can keep the framebuffer's picture and redraw only parts of it.
    virtual bool supportsPartialFrames() const { return false; }
    // Like beginFrame, but nothing is drawn yet: the frame is recorded, and
    // endPartialFrame draws it only inside the given rectangles (each cleared to the
    // clear colour first), leaving every other pixel as it was; no rectangles means the
    // whole frame. Returns false when the frame had to be drawn whole anyway (something
    // drew offscreen meanwhile). Renderers without support draw whole frames.
    virtual void beginPartialFrame(int fbWidth, int fbHeight, const Rect& viewportPixels, const Rect& designRect,
                                   Color4B clear) {
        beginFrame(fbWidth, fbHeight, viewportPixels, designRect, clear);
    }
    virtual bool endPartialFrame(const std::vector<PixelRect>* rects) {
        endFrame();
        return rects == nullptr;
    }
    // World (design) rectangle to the framebuffer pixels it touches, rounded outwards.
    virtual PixelRect coverPixels(const Rect& /*world*/) const { return PixelRect{}; }
    // After a partial frame is recorded, before it is drawn: true when the rectangle
    // (framebuffer pixels) shows exactly what the frame drawn last showed there, because
    // an opaque quad covers it whole and that quad and everything above it inside the
    // rectangle are drawn as they were (a change beneath an opaque panel shows nothing).
    virtual bool unchangedUnderCover(const PixelRect& /*rect*/) const { return false; }

    // ---- where things were drawn ----
    // Bounds (world coordinates, clipped to the scissor) of the quads drawn since the last
    // take: a node reads them around its visit to learn where its subtree drew.
    Rect takeDrawnBounds() {
        const Rect r = drawnBounds_;
        drawnBounds_ = Rect();
        return r;
    }
    void addDrawnBounds(const Rect& r) { drawnBounds_ = uniteRects(drawnBounds_, r); }
    // New places of the nodes that changed, reported while the frame is visited.
    RedrawRegion& newDamage() { return newDamage_; }

protected:
    Rect drawnBounds_;
    RedrawRegion newDamage_;
};

}  // namespace engine
