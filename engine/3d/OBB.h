#pragma once

#include "engine/3d/AABB.h"
#include "engine/core/Mat4.h"
#include "engine/core/Vec3.h"

namespace engine {

// A box of any orientation: a centre, three unit axes and the half extent along each.
class OBB {
public:
    OBB() = default;
    explicit OBB(const AABB& box);

    // Carries the box through a transform; a scale goes into the extents, the axes stay unit length.
    void transform(const Mat4& m);

    const Vec3& getCenter() const { return _center; }
    const Vec3& getAxis(int i) const { return _axes[i]; }
    float getExtent(int i) const { return _extents[i]; }

private:
    Vec3 _center;
    Vec3 _axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float _extents[3] = {0, 0, 0};
};

} // namespace engine
