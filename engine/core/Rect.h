/*
 * Stores a rectangle as origin and size and derives its edges on demand. The point, overlap and
 * union tests all go through those edges, so they share one idea of where the rectangle ends.
 * Sizes are meant to be zero or more: a negative width puts the right edge left of the origin.
 */
#pragma once

#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

#include <algorithm>

namespace engine {

// An axis-aligned rectangle: origin at its bottom left.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges included.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Rejects only when a gap separates the two on some axis, so rectangles that merely touch,
    // such as x 0..10 and 10..20, do intersect.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const {
        // An empty rectangle still counts as a point: a union with ZERO stretches the result to
        // the origin.
        float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }

    static const Rect ZERO;
};

// Defined after the struct because a constexpr member of its own type needs the complete type.
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

} // namespace engine
