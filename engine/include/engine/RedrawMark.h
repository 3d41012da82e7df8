#pragma once
// The change mark: whatever changes what the next frame shows sets it (a node's
// placement, visibility, opacity, colour, picture or text, children added or removed,
// a transition's step, a scene switch, a resize, a restored graphics context). The
// director draws a frame only while the mark is set and clears it as it draws, so a
// still screen costs no drawing at all. Timers and updates that change nothing leave
// it alone.
//
// The mark also says where: a node that changes gives the rectangle it covered in the
// last drawn frame (its new place is found while the frame is drawn), so a frame can
// redraw only that part over the picture it keeps. Changes that are not a node's (a
// scene switch, a resize, a transition, a lost context) mark the whole frame.
//
// A host that renders on request (Android's RENDERMODE_WHEN_DIRTY) installs a
// listener: it is called when the mark goes from clear to set, the moment to ask the
// platform for a frame. Everything here runs on the engine's thread.
#include <functional>
#include <vector>

#include "engine/Types.h"

namespace engine {

// What changed since the last drawn frame: the whole frame, or a few rectangles in
// design coordinates (near or overlapping ones are merged, so the list stays short).
class RedrawRegion {
public:
    static constexpr std::size_t kMaxRects = 8;
    bool whole() const { return whole_; }
    const std::vector<Rect>& rects() const { return rects_; }
    bool empty() const { return !whole_ && rects_.empty(); }
    void addWhole() {
        whole_ = true;
        rects_.clear();
    }
    // Empty (or NaN) rectangles add nothing.
    void add(const Rect& r);
    void add(const RedrawRegion& other);
    void clear() {
        whole_ = false;
        rects_.clear();
    }

private:
    bool whole_ = false;
    std::vector<Rect> rects_;
};

// The smallest rectangle holding both; an empty one (no width or height) counts as nothing.
Rect uniteRects(const Rect& a, const Rect& b);
Rect intersectRects(const Rect& a, const Rect& b);
inline bool isEmptyRect(const Rect& r) { return !(r.size.width > 0) || !(r.size.height > 0); }

// The whole frame changed.
void markForRedraw();
// This part changed (design coordinates). An empty rectangle sets the mark only: the
// frame is drawn and the changed nodes report where they are now.
void markForRedraw(const Rect& designRect);
// Sets the mark (the whole frame) without calling the listener: for a host that is about
// to run a frame anyway and needs it drawn (a surface that keeps no picture across swaps).
void markForThisFrame();
// The same for a surface whose picture is kept but may be older than the last frame
// (a buffer age above 1): the frame runs and draws what changed, and the director brings
// the older picture up to date, without marking the whole frame.
void markPartForThisFrame();
bool isRedrawMarked();
// What was marked since the last clear (the whole frame, or rectangles).
const RedrawRegion& markedRegion();
// The director calls this as it starts drawing a frame; the marked region goes into out.
void takeRedrawMark(RedrawRegion& out);
void clearRedrawMark();
// Called each time the mark is set after being clear; an empty function removes it.
void setRedrawListener(std::function<void()> listener);

}  // namespace engine
