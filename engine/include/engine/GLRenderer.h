#pragma once
// The OpenGL ES 2.0 renderer behind the Renderer seam. Quads are queued into one
// vertex buffer and drawn in as few calls as possible: a new draw call starts only
// when the texture, the blending or the clipping changes (or the buffer is full).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/BackdropCache.h"
#include "engine/Renderer.h"

namespace engine {

class GLRenderer : public Renderer {
public:
    // Needs a current ES 2 context.
    GLRenderer();
    ~GLRenderer() override;

    void beginFrame(int fbWidth, int fbHeight, const Rect& viewportPixels, const Rect& designRect,
                    Color4B clear) override;
    void endFrame() override;
    void drawQuads(const Texture2D* texture, const Quad* quads, int count,
                   BlendMode blend = BlendMode::Alpha) override;
    void pushScissor(const Rect& worldRect) override;
    void popScissor() override;
    void flush() override;
    int drawCallsLastFrame() const override { return lastDrawCalls_; }

    bool supportsPartialFrames() const override { return true; }
    void beginPartialFrame(int fbWidth, int fbHeight, const Rect& viewportPixels, const Rect& designRect,
                           Color4B clear) override;
    bool endPartialFrame(const std::vector<PixelRect>* rects) override;
    PixelRect coverPixels(const Rect& world) const override;
    bool unchangedUnderCover(const PixelRect& rect) const override;

    int drawCallsThisFrame() const { return drawCalls_; }
    int quadsLastFrame() const { return lastQuads_; }

    // A batch that covers what is under it (an opaque texture or none, every vertex at
    // alpha 255, straight or premultiplied alpha) is drawn with blending off: the same
    // pixels for less work. Off, every batch is blended.
    void setOpaqueUnblended(bool on) { opaqueUnblended_ = on; }
    // Draw calls of the last frame made with blending off.
    int unblendedDrawsLastFrame() const { return lastUnblended_; }

    // The cached backdrop of partial frames (see BackdropCache): off, every partial
    // frame clears and draws all its quads in each rectangle.
    void setBackdropEnabled(bool on);
    // Bytes of the backdrop's texture now held (0 when there is none).
    std::size_t backdropBytes() const { return std::size_t(backdropW_) * std::size_t(backdropH_) * 4; }
    // Rectangles of the last frame drawn over the backdrop (copied, or filled and copied).
    int backdropRectsLastFrame() const { return lastBackdropRects_; }
    // Pixels of the last frame's rectangles not copied from the backdrop because a quad
    // drawn above it paints them opaquely.
    long long backdropPixelsSkippedLastFrame() const { return lastBackdropSkipped_; }

    // Render targets: until popTarget, drawing goes into the framebuffer object fbo of
    // pixelW x pixelH pixels, with worldRect mapped onto all of it. Scissors pushed
    // outside do not apply inside.
    void pushTarget(unsigned fbo, int pixelW, int pixelH, const Rect& worldRect);
    void popTarget();

    // World (design) rectangle to pixels of the current target.
    Rect worldToPixels(const Rect& world) const;
    const Rect& designRect() const { return target_.world; }

    // After the context was lost and made anew: forget every GL name and cached state
    // (without deleting: they belonged to the old context) and build shaders and
    // buffers again.
    void resetGraphicsState();

private:
    struct Program {
        unsigned id = 0;
        int uProj = -1;
        int uTex = -1;
    };
    struct Target {
        unsigned fbo = 0;
        Rect pixels;  // viewport inside the framebuffer
        Rect world;   // what it shows
        size_t scissorBase = 0;  // scissors below this index belong to outer targets
    };

    // A recorded run of quads of one texture, blending and clip (partial frames).
    struct Batch {
        const Texture2D* texture;
        BlendMode blend;
        int clip;  // index into clips_, -1 = none
        size_t first, count;  // quads in frameQuads_
    };

    void startFrame(int fbWidth, int fbHeight, const Rect& viewportPixels, const Rect& designRect, Color4B clear);
    void createGLObjects();
    void applyTarget();
    void applyScissor();
    void useProgram(const Program& p);
    void drawPending();
    PixelRect clipPixels(const Rect& world) const;
    void noteClip();
    // Draws recorded quads [from, to): whole (rect == nullptr) or only inside rect.
    void replay(const PixelRect* rect, std::size_t from = 0, std::size_t to = SIZE_MAX);
    // One rectangle of a partial frame, over the backdrop when that pays.
    void drawPartialRect(const PixelRect& r);
    void clearRect(const PixelRect& r);
    // A backdrop texture of box's size with its framebuffer; false when GL cannot make it.
    bool makeBackdrop(const PixelRect& box);
    void freeBackdrop();
    void blitBackdrop(const PixelRect& r, const PixelRect& box);
    // The largest part of rect that one quad recorded at or after index from paints
    // opaquely (nothing under it shows there); empty when none does.
    PixelRect opaqueCoreOver(const PixelRect& rect, std::size_t from) const;
    // The partial frame just recorded becomes the one the next compares with.
    void keepFrameForBackdrop(bool complete);
    // The recorded batches as the backdrop and the cover test compare them.
    void recordedKeys(std::vector<BackdropBatch>& keys) const;
    void backdropFrameEnded();
    BackdropFrameKey frameKey() const;
    void setVertexLayout();
    // The pending batch hides everything under it wherever it draws (see setOpaqueUnblended).
    bool coversWhatIsUnder() const;
    // Something needs the GL state now (an offscreen target): the recorded part of the
    // frame is drawn whole and the rest of the frame draws directly.
    void drawRecordedWhole();

    bool recording_ = false;
    bool recordedWhole_ = false;
    int fbWidth_ = 0, fbHeight_ = 0;
    Color4B clear_;
    std::vector<Quad> frameQuads_;
    std::vector<Quad> keptQuads_;  // the quads of one batch that reach a rectangle
    std::vector<Batch> batches_;
    std::vector<Rect> clips_;  // world clip rects of the recorded batches
    int clip_ = -1;

    Program textured_;
    Program solid_;
    Program blit_;

    BackdropCache backdrop_;
    bool backdropEnabled_ = true;
    std::vector<BackdropBatch> frameKeys_;  // the batches of this frame as the backdrop compares them
    std::vector<BackdropBatch> prevKeys_;
    std::vector<Quad> prevQuads_;
    BackdropFrameKey prevKey_;
    bool havePrev_ = false;
    bool prevShown_ = false;  // prevQuads_ are the frame drawn last, not an older one
    // Scratch for the cover test, kept so a frame allocates nothing.
    struct ReachingQuad {
        const BackdropBatch* batch;
        const Quad* quad;
    };
    mutable std::vector<BackdropBatch> coverKeys_;
    mutable std::vector<ReachingQuad> coverNow_, coverBefore_;
    unsigned backdropTex_ = 0;
    unsigned backdropFbo_ = 0;
    int backdropW_ = 0, backdropH_ = 0;
    int backdropRects_ = 0;
    int lastBackdropRects_ = 0;
    long long backdropSkipped_ = 0;
    long long lastBackdropSkipped_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    unsigned boundProgram_ = 0;
    int blendState_ = -1;  // the BlendMode set, kBlendOff, or -1 when not known
    bool opaqueUnblended_ = true;

    std::vector<QuadVertex> vertices_;  // pending quads, capacity kept between frames
    const Texture2D* pendingTexture_ = nullptr;
    BlendMode pendingBlend_ = BlendMode::Alpha;

    Target target_;
    std::vector<Target> targetStack_;
    std::vector<Rect> scissors_;  // intersected rects, world coordinates

    int drawCalls_ = 0;
    int quads_ = 0;
    int lastDrawCalls_ = 0;
    int lastQuads_ = 0;
    int unblended_ = 0;
    int lastUnblended_ = 0;
};

}  // namespace engine
