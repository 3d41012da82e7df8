/*
 * Defines the named colours and the transform maths for inverting a 2D affine transform and for
 * finding the box around a transformed rectangle.
 */
#include "engine/Types.h"

#include <algorithm>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return identity();  // a zero scale collapses the node; nothing sensible to map back
    const float k = 1.0f / det;
    // Scale 2 with translation (10, 4) has det 4 and k 0.25, which gives scale 0.5 and translation
    // (-5, -2).
    AffineTransform r;
    r.a = k * d;
    r.b = -k * b;
    r.c = -k * c;
    r.d = k * a;
    r.tx = k * (c * ty - d * tx);
    r.ty = k * (b * tx - a * ty);
    return r;
}

Rect transformRect(const Rect& r, const AffineTransform& t) {
    // All four corners are needed, because a rotation can make any of them the outermost. A
    // quarter turn makes a 10 by 4 rectangle 4 by 10.
    const Vec2 p[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
                       t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
