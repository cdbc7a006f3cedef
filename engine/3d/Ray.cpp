#include "engine/3d/Ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kParallel = 1e-6f;

} // namespace

// Slabs: along each axis of the box the ray is inside between two distances; it meets the box when
// the latest entry comes before the earliest exit, and that exit is not behind the origin.
bool Ray::intersects(const OBB& box, float* distance) const {
    if (_direction == Vec3{}) {
        return false;
    }
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    Vec3 toCenter = box.getCenter() - _origin;
    for (int i = 0; i < 3; ++i) {
        float offset = box.getAxis(i).dot(toCenter);
        float speed = box.getAxis(i).dot(_direction);
        float extent = box.getExtent(i);
        if (std::fabs(speed) < kParallel) {
            if (std::fabs(offset) > extent) {
                return false;
            }
            continue;
        }
        float a = (offset - extent) / speed, b = (offset + extent) / speed;
        enter = std::max(enter, std::min(a, b));
        leave = std::min(leave, std::max(a, b));
        if (enter > leave || leave < 0) {
            return false;
        }
    }
    if (distance) {
        *distance = std::max(enter, 0.0f);
    }
    return true;
}

bool Ray::intersects(const AABB& box, float* distance) const {
    return !box.isEmpty() && intersects(OBB(box), distance);
}

} // namespace engine
