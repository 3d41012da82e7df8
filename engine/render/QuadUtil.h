#pragma once
// Small helpers the drawing nodes share: placing a local rectangle in the world and
// a scratch buffer for quads that lives as long as the program (no per-frame allocation).
#include <algorithm>
#include <vector>

#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Types.h"

namespace engine {
namespace render_detail {

// The smallest upright rectangle holding a quad's corners by two of their coordinates.
template <float QuadVertex::*A, float QuadVertex::*B>
Rect cornerBounds(const Quad& q) {
    float a0 = q.v[0].*A, a1 = a0, b0 = q.v[0].*B, b1 = b0;
    for (const QuadVertex& v : q.v) {
        a0 = std::min(a0, v.*A);
        a1 = std::max(a1, v.*A);
        b0 = std::min(b0, v.*B);
        b1 = std::max(b1, v.*B);
    }
    return Rect(a0, b0, a1 - a0, b1 - b0);
}
// In world coordinates, and in texture coordinates (u across, v down the picture).
inline Rect quadBounds(const Quad& q) { return cornerBounds<&QuadVertex::x, &QuadVertex::y>(q); }
inline Rect quadTexBounds(const Quad& q) { return cornerBounds<&QuadVertex::u, &QuadVertex::v>(q); }

inline void setQuadColor(Quad& q, Color4B c) {
    for (auto& v : q.v) {
        v.r = c.r;
        v.g = c.g;
        v.b = c.b;
        v.a = c.a;
    }
}

// Corners bottom-left, bottom-right, top-left, top-right of the local rect (x0,y0)-(x1,y1).
inline void setQuadPositions(Quad& q, const AffineTransform& t, float x0, float y0, float x1, float y1) {
    const Vec2 p[4] = {t.apply({x0, y0}), t.apply({x1, y0}), t.apply({x0, y1}), t.apply({x1, y1})};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = p[i].x;
        q.v[i].y = p[i].y;
    }
}

// Texture coordinates for the part (px0,py0)-(px1,py1) of a frame's trimmed picture
// (pixels from its bottom-left corner).
inline void setQuadTexCoords(Quad& q, const SpriteFrame& f, float px0, float py0, float px1, float py1) {
    f.texCoord(px0, py0, q.v[0].u, q.v[0].v);
    f.texCoord(px1, py0, q.v[1].u, q.v[1].v);
    f.texCoord(px0, py1, q.v[2].u, q.v[2].v);
    f.texCoord(px1, py1, q.v[3].u, q.v[3].v);
}

// Moves a quad built in local coordinates into the world and tints it.
inline void placeQuad(Quad& q, const AffineTransform& world, Color4B c) {
    for (auto& v : q.v) {
        const Vec2 p = world.apply(Vec2(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
    }
    setQuadColor(q, c);
}

// Local quads transformed into world space; the buffer only ever grows.
inline Quad* scratchQuads(size_t count) {
    static std::vector<Quad> buffer;
    if (buffer.size() < count) buffer.resize(count);
    return buffer.data();
}

inline Color4B tint(const Color3B& c, uint8_t opacity) { return Color4B(c.r, c.g, c.b, opacity); }

}  // namespace render_detail
}  // namespace engine
