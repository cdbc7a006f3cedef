#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Vec3.h"

#include <array>

namespace engine {

// An axis-aligned box by its two extreme corners. An empty box (min above max) holds nothing, and
// merging into it gives the other box.
class AABB {
public:
    AABB() = default;
    AABB(const Vec3& min, const Vec3& max) : _min(min), _max(max) {}

    // The eight corners: 0-3 one face (z = max: left top, left bottom, right bottom, right top), 4-7
    // the other (z = min: right top, right bottom, left bottom, left top), so that corner i and
    // corner 7 - i share the x and y of an edge between the faces.
    std::array<Vec3, 8> getCorners() const;

    bool isEmpty() const { return _min.x > _max.x || _min.y > _max.y || _min.z > _max.z; }
    void reset();
    void merge(const AABB& box);
    void merge(const Vec3& point);
    // The box of the transformed corners (empty stays empty).
    AABB transformed(const Mat4& m) const;

    const Vec3& getMin() const { return _min; }
    const Vec3& getMax() const { return _max; }
    Vec3 getCenter() const { return (_min + _max) * 0.5f; }

private:
    Vec3 _min{1, 1, 1};
    Vec3 _max{-1, -1, -1};
};

} // namespace engine
