/*
 * Grows a box point by point: merging a box merges its two extreme corners, and transforming one
 * merges its eight moved corners into a box that starts empty.
 */
#include "engine/3d/AABB.h"

#include <algorithm>

namespace engine {

std::array<Vec3, 8> AABB::getCorners() const {
    return {{{_min.x, _max.y, _max.z},
             {_min.x, _min.y, _max.z},
             {_max.x, _min.y, _max.z},
             {_max.x, _max.y, _max.z},
             {_max.x, _max.y, _min.z},
             {_max.x, _min.y, _min.z},
             {_min.x, _min.y, _min.z},
             {_min.x, _max.y, _min.z}}};
}

void AABB::reset() { *this = AABB(); }

void AABB::merge(const AABB& box) {
    if (box.isEmpty()) {
        return;
    }
    merge(box._min);
    merge(box._max);
}

void AABB::merge(const Vec3& point) {
    // The limits of an empty box are no real points, so the first point replaces them. Merging (5,
    // 5, 5) by min and max alone would leave the minimum at 1.
    if (isEmpty()) {
        _min = _max = point;
        return;
    }
    _min = {std::min(_min.x, point.x), std::min(_min.y, point.y), std::min(_min.z, point.z)};
    _max = {std::max(_max.x, point.x), std::max(_max.y, point.y), std::max(_max.z, point.z)};
}

AABB AABB::transformed(const Mat4& m) const {
    AABB out;
    if (isEmpty()) {
        return out;
    }
    for (const Vec3& corner : getCorners()) {
        out.merge(m.transformPoint(corner));
    }
    return out;
}

} // namespace engine
