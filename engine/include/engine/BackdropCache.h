#pragma once
// Which part of a partial frame can come from a cached backdrop: the run of quads at the
// bottom of the draw order that is the same as in the frames before (same quads, texture
// identity and content, blending, clip, frame geometry) is composited once into a
// picture the renderer keeps, and later frames draw that picture plus only what lies
// above it. This class decides, without GL: for each rectangle of a frame, draw it as
// usual, use the picture, fill the picture over the rectangle first (extend), or start
// a new picture (rebuild). The renderer does the drawing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Renderer.h"
#include "engine/Types.h"

namespace engine {

// The state a run of recorded quads is drawn with.
struct BackdropBatch {
    std::uint64_t texture = 0;  // Texture2D::uid(), 0 = untextured
    std::uint64_t version = 0;  // Texture2D::version() when recorded
    BlendMode blend = BlendMode::Alpha;
    bool clipped = false;
    Rect clip;  // world rectangle when clipped
    std::size_t first = 0, count = 0;  // quads in the frame

    bool sameState(const BackdropBatch& o) const;
};

// What the pixels of a frame depend on besides its quads.
struct BackdropFrameKey {
    int fbWidth = 0, fbHeight = 0;
    Rect viewport;  // pixels
    Rect design;    // world rectangle shown on the viewport
    Color4B clear;

    bool operator==(const BackdropFrameKey& o) const;
};

struct BackdropFrame {
    BackdropFrameKey key;
    const Quad* quads = nullptr;
    std::size_t quadCount = 0;
    const BackdropBatch* batches = nullptr;
    std::size_t batchCount = 0;
};

// Quads at the start of both frames that are drawn the same way in each.
std::size_t commonPrefix(const BackdropFrame& a, const BackdropFrame& b);

class BackdropCache {
public:
    enum class Step {
        Draw,     // no backdrop: clear and draw every quad
        Use,      // the picture holds the rectangle: copy it, then draw the quads above
        Extend,   // same quads, new pixels: draw the prefix into the picture over the rectangle, then Use
        Rebuild,  // a new picture of box (new prefix or a box that must grow): fill it over the rectangle, then Use
    };
    struct Plan {
        Step step = Step::Draw;
        std::size_t quads = 0;  // the prefix: quads [0, quads) come from the picture
        PixelRect box;          // framebuffer pixels the picture covers (its size), from the corner (0, 0)
    };

    // Frames in a row without using the picture before it is let go.
    static constexpr int kIdleFrames = 120;
    // Pixels of the prefix's quads inside a rectangle, in rectangle areas, for a picture to
    // pay. One: the copy is texel for pixel, unfiltered and unblended, cheaper than the
    // filtered layer it stands for on a software rasteriser and no dearer on a GPU.
    static constexpr int kLayersToPay = 1;
    // Rectangles the picture remembers as valid.
    static constexpr std::size_t kValidRects = 4;

    // Once for each partial frame before its rectangles, with the partial frame before it
    // (empty when there was none). Both must stay valid until the next beginFrame.
    void beginFrame(const BackdropFrame& now, const BackdropFrame& before);
    // For each rectangle of the frame (framebuffer pixels).
    Plan plan(const PixelRect& rect);
    // The renderer filled the picture over rect (after Extend or Rebuild).
    void filled(const PixelRect& rect);
    // The renderer could not make or fill the picture: it holds nothing.
    void drop();
    // After every frame, whole or partial; true when the picture went unused for
    // kIdleFrames frames and is dropped (the renderer frees its texture).
    bool endFrame();

    bool holds() const { return holds_; }
    std::size_t prefixQuads() const { return prefix_.size(); }
    const PixelRect& box() const { return box_; }
    const std::vector<PixelRect>& valid() const { return valid_; }

private:
    bool pays(std::size_t quads, const PixelRect& rect) const;
    PixelRect grow(const PixelRect& r) const;
    void takePrefix(std::size_t quads);

    BackdropFrame now_;
    std::size_t candidate_ = 0;  // common prefix of this frame and the one before
    bool matches_ = false;       // this frame starts with the picture's prefix

    bool holds_ = false;
    BackdropFrameKey key_;
    std::vector<Quad> prefix_;
    std::vector<BackdropBatch> prefixBatches_;
    PixelRect box_;
    std::vector<PixelRect> valid_;
    int idle_ = 0;
    bool usedThisFrame_ = false;
};

}  // namespace engine
