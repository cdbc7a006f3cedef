/*
 * Computes the parts of a 2D affine transform that need more than one expression: bounding boxes,
 * composition and inversion.
 */
#include "engine/core/AffineTransform.h"

#include <algorithm>

namespace engine {

const AffineTransform AffineTransform::IDENTITY{};

// A turn or skew moves the corners out of order, so all four are mapped and their extremes taken.
// A quarter turn (a 0, b 1, c -1, d 0) takes {0, 0, 2, 1} to {-1, 0, 1, 2}.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 corners[4] = {apply(Vec2{r.getMinX(), r.getMinY()}), apply(Vec2{r.getMaxX(), r.getMinY()}),
                       apply(Vec2{r.getMinX(), r.getMaxY()}), apply(Vec2{r.getMaxX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
            tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

AffineTransform AffineTransform::invert() const {
    float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the caller gets the identity.
    if (det == 0) {
        return IDENTITY;
    }
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace engine
