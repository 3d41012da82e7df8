/*
 * Decides when the unchanged bottom layers of a frame are worth keeping as a picture instead of
 * being drawn again; it does no drawing itself. beginFrame compares the new frame with the
 * previous one and with the kept prefix of quads, and plan then answers for one rectangle whether
 * to use, extend or rebuild the picture. filled records which areas of it are drawn, and endFrame
 * drops it after enough unused frames. plan reads the frame given to beginFrame, so it belongs
 * between beginFrame and endFrame.
 */
#include "engine/BackdropCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QuadUtil.h"

namespace engine {

namespace {
bool inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Compares bytes, so 0.0 and -0.0 differ; that only costs a match.
bool sameQuad(const Quad& a, const Quad& b) { return std::memcmp(&a, &b, sizeof(Quad)) == 0; }
}  // namespace

// The clip rectangle counts only when clipping is on.
bool BackdropBatch::sameState(const BackdropBatch& o) const {
    return texture == o.texture && version == o.version && blend == o.blend && clipped == o.clipped &&
           (!clipped || clip == o.clip);
}

bool BackdropFrameKey::operator==(const BackdropFrameKey& o) const {
    return fbWidth == o.fbWidth && fbHeight == o.fbHeight && viewport == o.viewport && design == o.design &&
           clear == o.clear;
}

// Counts the leading quads that are identical in both frames and drawn with the same state. Any
// difference in the frame key gives 0.
std::size_t commonPrefix(const BackdropFrame& a, const BackdropFrame& b) {
    if (!(a.key == b.key)) return 0;
    std::size_t quads = 0;
    for (std::size_t i = 0; i < a.batchCount && i < b.batchCount; ++i) {
        const BackdropBatch& x = a.batches[i];
        const BackdropBatch& y = b.batches[i];
        // The batches must also follow one another from quad 0 without a gap, or the count would
        // not describe a prefix.
        if (!x.sameState(y) || x.first != y.first || x.first != quads) break;
        const std::size_t n = std::min(x.count, y.count);
        std::size_t k = 0;
        while (k < n && x.first + k < a.quadCount && y.first + k < b.quadCount &&
               sameQuad(a.quads[x.first + k], b.quads[y.first + k]))
            ++k;
        quads += k;
        // Batches of 10 and 8 quads whose first 8 agree add 8 and end the prefix, since what
        // follows no longer lines up.
        if (k < x.count || k < y.count) break;
    }
    return quads;
}

void BackdropCache::beginFrame(const BackdropFrame& now, const BackdropFrame& before) {
    now_ = now;
    candidate_ = commonPrefix(now, before);
    matches_ = false;
    if (!holds_ || !(now.key == key_) || now.quadCount < prefix_.size() || now.batchCount < prefixBatches_.size())
        return;
    for (std::size_t i = 0; i < prefixBatches_.size(); ++i) {
        const BackdropBatch& mine = prefixBatches_[i];
        const BackdropBatch& theirs = now.batches[i];
        // takePrefix may have cut the last kept batch short, so the frame's batch may be longer
        // there; the earlier ones must have equal counts.
        const bool last = i + 1 == prefixBatches_.size();
        if (!mine.sameState(theirs) || mine.first != theirs.first ||
            (last ? theirs.count < mine.count : theirs.count != mine.count))
            return;
    }
    if (!prefix_.empty() && std::memcmp(prefix_.data(), now.quads, prefix_.size() * sizeof(Quad)) != 0) return;
    // More of the bottom stands still now than when the picture was made: a new picture
    // of all of it (plan decides whether it pays).
    matches_ = candidate_ <= prefix_.size();
}

// Sums how many pixels of rect the quads' bounds cover, overlaps counted again, and wants
// kLayersToPay times its area. For a rectangle of 100 by 50 that is kLayersToPay times 5000.
bool BackdropCache::pays(std::size_t quads, const PixelRect& rect) const {
    const long long need = kLayersToPay * rect.area();
    if (need <= 0) return false;
    const BackdropFrameKey& k = now_.key;
    // Scale from design units to framebuffer pixels: 1280 over 640 gives 2. A zero design size
    // gives 0, so the quads cover nothing.
    const float sx = k.design.size.width != 0 ? k.viewport.size.width / k.design.size.width : 0.f;
    const float sy = k.design.size.height != 0 ? k.viewport.size.height / k.design.size.height : 0.f;
    long long covered = 0;
    for (std::size_t i = 0; i < quads && i < now_.quadCount; ++i) {
        const Rect b = render_detail::quadBounds(now_.quads[i]);
        const float x0 = b.getMinX(), x1 = b.getMaxX(), y0 = b.getMinY(), y1 = b.getMaxY();
        // The limit keeps the area within what the cast to long long can hold.
        auto px = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
        const float left = px(k.viewport.origin.x + (x0 - k.design.origin.x) * sx);
        const float right = px(k.viewport.origin.x + (x1 - k.design.origin.x) * sx);
        const float bottom = px(k.viewport.origin.y + (y0 - k.design.origin.y) * sy);
        const float top = px(k.viewport.origin.y + (y1 - k.design.origin.y) * sy);
        const float w = std::min(right, float(rect.x + rect.w)) - std::max(left, float(rect.x));
        const float h = std::min(top, float(rect.y + rect.h)) - std::max(bottom, float(rect.y));
        if (w > 0 && h > 0) covered += static_cast<long long>(w * h);
        if (covered >= need) return true;
    }
    return false;
}

PixelRect BackdropCache::grow(const PixelRect& r) const {
    // The picture starts at the framebuffer's corner: drawn there with the framebuffer's
    // own viewport, its quads land on exactly the same pixels (a viewport moved by whole
    // pixels rounds edges differently). It ends a little beyond the rectangle, so a thing
    // that grows a little (a pulse) stays inside.
    const int mx = std::max(16, r.w / 4), my = std::max(16, r.h / 4);
    const int x1 = std::min(now_.key.fbWidth, r.x + r.w + mx), y1 = std::min(now_.key.fbHeight, r.y + r.h + my);
    if (x1 <= 0 || y1 <= 0) return PixelRect{};
    return PixelRect{0, 0, x1, y1};
}

// Copies the prefix so later frames can be compared with it. No area is valid until filled reports
// one.
void BackdropCache::takePrefix(std::size_t quads) {
    key_ = now_.key;
    prefix_.assign(now_.quads, now_.quads + quads);
    prefixBatches_.clear();
    for (std::size_t i = 0; i < now_.batchCount && now_.batches[i].first < quads; ++i) {
        BackdropBatch b = now_.batches[i];
        // A batch of 8 starting at quad 10 keeps 5 when the prefix has 15 quads.
        b.count = std::min(b.count, quads - b.first);
        prefixBatches_.push_back(b);
    }
    holds_ = true;
    matches_ = true;
    valid_.clear();
}

// An empty rectangle, or one reaching outside the framebuffer, gets the default plan and does not
// count as use.
BackdropCache::Plan BackdropCache::plan(const PixelRect& rect) {
    Plan p;
    if (rect.area() <= 0) return p;
    const PixelRect frame{0, 0, now_.key.fbWidth, now_.key.fbHeight};
    if (!inside(rect, frame)) return p;
    if (matches_) {
        // One filled area must hold the whole rectangle; two that cover it only together do not
        // count.
        for (const PixelRect& v : valid_)
            if (inside(rect, v)) {
                usedThisFrame_ = true;
                return Plan{Step::Use, prefix_.size(), box_};
            }
        if (!pays(prefix_.size(), rect)) return p;
        usedThisFrame_ = true;
        // The picture is large enough but this part is not drawn yet, so the areas already valid
        // are kept.
        if (inside(rect, box_)) return Plan{Step::Extend, prefix_.size(), box_};
        // The picture must grow: one box around what it covered and the new rectangle.
        const int x0 = std::min(box_.x, rect.x), y0 = std::min(box_.y, rect.y);
        const int x1 = std::max(box_.x + box_.w, rect.x + rect.w), y1 = std::max(box_.y + box_.h, rect.y + rect.h);
        box_ = grow(PixelRect{x0, y0, x1 - x0, y1 - y0});
        // A rebuild starts over, so earlier areas no longer count as drawn.
        valid_.clear();
        return Plan{Step::Rebuild, prefix_.size(), box_};
    }
    if (candidate_ == 0 || !pays(candidate_, rect)) return p;
    takePrefix(candidate_);
    box_ = grow(rect);
    usedThisFrame_ = true;
    return Plan{Step::Rebuild, prefix_.size(), box_};
}

void BackdropCache::filled(const PixelRect& rect) {
    if (!holds_) return;
    // Areas within the new one are redundant and would use up the limited list.
    valid_.erase(std::remove_if(valid_.begin(), valid_.end(), [&](const PixelRect& v) { return inside(v, rect); }),
                 valid_.end());
    if (valid_.size() >= kValidRects) valid_.erase(valid_.begin());  // the oldest goes
    valid_.push_back(rect);
}

void BackdropCache::drop() {
    holds_ = false;
    matches_ = false;
    prefix_.clear();
    prefixBatches_.clear();
    valid_.clear();
    box_ = PixelRect{};
    idle_ = 0;
}

// Returns true only when it has just dropped the picture. Any frame that used it restarts the idle
// count, so only consecutive unused frames add up.
bool BackdropCache::endFrame() {
    now_ = BackdropFrame{};
    matches_ = false;
    if (usedThisFrame_) {
        idle_ = 0;
        usedThisFrame_ = false;
        return false;
    }
    if (!holds_ || ++idle_ < kIdleFrames) return false;
    drop();
    return true;
}

}  // namespace engine
