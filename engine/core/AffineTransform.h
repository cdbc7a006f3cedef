#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"

namespace engine {

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    // this after other: applying the result equals applying this, then other.
    AffineTransform concat(const AffineTransform& other) const;
    AffineTransform invert() const;

    static const AffineTransform IDENTITY;
};

} // namespace engine
