/*
 * Turns a bone's local pose into a world matrix and reads angles, scales and points back out of
 * it. The setters touch only local values, so the world getters and point conversions show the old
 * pose until updateWorldTransform runs.
 */
#include "engine/skeleton/Bone.h"

#include "engine/core/Angle.h"

#include <cmath>

namespace engine {

Bone::Bone(const BoneData& data, Bone* parent) : _data(&data), _parent(parent) {
    setToSetupPose();
}

void Bone::setToSetupPose() {
    _x = _data->x;
    _y = _data->y;
    _rotation = _data->rotation;
    _scaleX = _data->scaleX;
    _scaleY = _data->scaleY;
    _shearX = _data->shearX;
    _shearY = _data->shearY;
}

void Bone::updateWorldTransform(float skeletonX, float skeletonY) {
    // The matrix columns are the bone's turned and scaled axes, (a, c) for x and (b, d) for y. A
    // rotation of 90 at scale 1 gives (0, 1) and (-1, 0).
    float rotationX = (_rotation + _shearX) * RADIANS_PER_DEGREE;
    float rotationY = (_rotation + 90.0f + _shearY) * RADIANS_PER_DEGREE;
    float la = std::cos(rotationX) * _scaleX;
    float lb = std::cos(rotationY) * _scaleY;
    float lc = std::sin(rotationX) * _scaleX;
    float ld = std::sin(rotationY) * _scaleY;
    if (!_parent) {
        _a = la;
        _b = lb;
        _c = lc;
        _d = ld;
        // The skeleton offset enters at roots only; children inherit it through the parent's world
        // position.
        _worldX = _x + skeletonX;
        _worldY = _y + skeletonY;
        return;
    }
    const Bone& p = *_parent;
    _worldX = p._a * _x + p._b * _y + p._worldX;
    _worldY = p._c * _x + p._d * _y + p._worldY;
    _a = p._a * la + p._b * lc;
    _b = p._a * lb + p._b * ld;
    _c = p._c * la + p._d * lc;
    _d = p._c * lb + p._d * ld;
}

float Bone::getWorldRotationX() const {
    return std::atan2(_c, _a) * DEGREES_PER_RADIAN;
}

float Bone::getWorldRotationY() const {
    // The y axis leads the rotation by 90 degrees. The result is not wrapped: an unsheared root at
    // 135 gives -225.
    return std::atan2(_d, _b) * DEGREES_PER_RADIAN - 90.0f;
}

float Bone::getWorldScaleX() const {
    return std::sqrt(_a * _a + _c * _c);
}

float Bone::getWorldScaleY() const {
    return std::sqrt(_b * _b + _d * _d);
}

Vec2 Bone::localToWorld(const Vec2& local) const {
    return {_a * local.x + _b * local.y + _worldX, _c * local.x + _d * local.y + _worldY};
}

Vec2 Bone::worldToLocal(const Vec2& world) const {
    float determinant = _a * _d - _b * _c;
    // A zero scale flattens the bone, so no inverse exists.
    if (determinant == 0) {
        return Vec2::ZERO;
    }
    float x = world.x - _worldX, y = world.y - _worldY;
    return {(_d * x - _b * y) / determinant, (_a * y - _c * x) / determinant};
}

} // namespace engine
