/*
 * Remembers whether a frame is needed and which rectangles have to be drawn again. Marks add to
 * one pending region and set a flag; takeRedrawMark() hands the region over and resets both.
 * Regions merge nearby rectangles and cap their number, trading some extra area for a short list.
 */
#include "engine/RedrawMark.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
// Set at start: the first frame always draws, and draws everything.
bool marked = true;

RedrawRegion& pending() {
    static RedrawRegion region = [] {
        RedrawRegion r;
        r.addWhole();
        return r;
    }();
    return region;
}

std::function<void()>& listener() {
    static std::function<void()> fn;
    return fn;
}

float area(const Rect& r) { return isEmptyRect(r) ? 0.f : r.size.width * r.size.height; }

// The listener hears only the change from unmarked to marked. The flag is set before the call, so
// a listener that marks again does not call itself.
void setMark() {
    if (marked) return;
    marked = true;
    if (listener()) listener()();
}
}  // namespace

Rect uniteRects(const Rect& a, const Rect& b) {
    if (isEmptyRect(a)) return isEmptyRect(b) ? Rect() : b;
    if (isEmptyRect(b)) return a;
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect intersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that merely touch count as not overlapping, and the negated tests also turn NaN
    // into an empty result.
    if (!(x1 > x0) || !(y1 > y0)) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void RedrawRegion::add(const Rect& r) {
    // A region that is already whole gains nothing from a rectangle; empty or non-finite ones are
    // dropped before they can spoil a union.
    if (whole_ || isEmptyRect(r) || !std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) ||
        !std::isfinite(r.size.width) || !std::isfinite(r.size.height))
        return;
    Rect merged = r;
    // Merge with every rectangle whose union costs little more than the two apart: a
    // pulsing button's old and new boxes become one, two buttons far apart stay two.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            const Rect u = uniteRects(rects_[i], merged);
            // Two 10 by 10 boxes shifted by 2 have a union of 120, below 200 * 1.25 = 250, and
            // merge. Shifted by 100 the union is 1100 and they stay apart.
            if (area(u) <= (area(rects_[i]) + area(merged)) * 1.25f) {
                merged = u;
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
                again = true;
                // Start over, because the grown box may now be worth merging with one that was
                // passed before.
                break;
            }
        }
    }
    rects_.push_back(merged);
    while (rects_.size() > kMaxRects) {
        // Too many: join the pair whose union grows least.
        std::size_t bi = 0, bj = 1;
        float best = -1;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                const float growth = area(uniteRects(rects_[i], rects_[j])) - area(rects_[i]) - area(rects_[j]);
                if (best < 0 || growth < best) {
                    best = growth;
                    bi = i;
                    bj = j;
                }
            }
        const Rect u = uniteRects(rects_[bi], rects_[bj]);
        // bj is the larger index, so erasing it first leaves bi valid.
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bi));
        // Two rectangles left and at most one comes back, so the loop ends.
        add(u);
    }
}

void RedrawRegion::add(const RedrawRegion& other) {
    if (other.whole_) {
        addWhole();
        return;
    }
    for (const Rect& r : other.rects_) add(r);
}

void markForRedraw() {
    pending().addWhole();
    setMark();
}

void markForRedraw(const Rect& designRect) {
    pending().add(designRect);
    setMark();
}

// Unlike markForRedraw(), this does not call the listener.
void markForThisFrame() {
    pending().addWhole();
    marked = true;
}

void markPartForThisFrame() { marked = true; }

bool isRedrawMarked() { return marked; }

const RedrawRegion& markedRegion() { return pending(); }

void takeRedrawMark(RedrawRegion& out) {
    out = pending();
    pending().clear();
    marked = false;
}

void clearRedrawMark() {
    pending().clear();
    marked = false;
}

void setRedrawListener(std::function<void()> fn) { listener() = std::move(fn); }

}  // namespace engine
