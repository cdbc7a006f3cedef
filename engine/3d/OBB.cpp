/*
 * Starts from the axes of an upright box and carries centre and axes through a transform
 * separately.
 */
#include "engine/3d/OBB.h"

namespace engine {

OBB::OBB(const AABB& box) {
    if (box.isEmpty()) {
        return;
    }
    _center = box.getCenter();
    Vec3 half = (box.getMax() - box.getMin()) * 0.5f;
    _extents[0] = half.x;
    _extents[1] = half.y;
    _extents[2] = half.z;
}

void OBB::transform(const Mat4& m) {
    _center = m.transformPoint(_center);
    for (int i = 0; i < 3; ++i) {
        Vec3 axis = m.transformVector(_axes[i]);
        // The length is taken before normalising: a half extent of 2 on an axis stretched by 3
        // becomes 6.
        _extents[i] *= axis.length();
        _axes[i] = axis.getNormalized();
    }
}

} // namespace engine
