#pragma once

#include "engine/3d/AABB.h"
#include "engine/3d/OBB.h"
#include "engine/core/Vec3.h"

namespace engine {

// A half line from an origin along a direction (normalised at construction).
class Ray {
public:
    Ray() = default;
    Ray(const Vec3& origin, const Vec3& direction) : _origin(origin), _direction(direction.getNormalized()) {}

    // Whether the ray meets the box at or beyond its origin; *distance (when given) is where it
    // enters, or 0 from inside. A ray without a direction meets nothing.
    bool intersects(const OBB& box, float* distance = nullptr) const;
    bool intersects(const AABB& box, float* distance = nullptr) const;

    const Vec3& getOrigin() const { return _origin; }
    const Vec3& getDirection() const { return _direction; }

private:
    Vec3 _origin;
    Vec3 _direction;
};

} // namespace engine
