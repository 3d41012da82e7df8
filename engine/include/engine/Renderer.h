#pragma once
// The seam between the scene graph and OpenGL ES 2.0. Nodes submit quads in world
// (design) coordinates while the tree is visited; the renderer batches consecutive
// quads that share texture, blending and clipping into one draw call.
#include <cstdint>

#include "engine/Types.h"

namespace engine {

class Texture2D;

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
};

}  // namespace engine
