#pragma once

#include "engine/core/Vec2.h"
#include "engine/skeleton/BoneData.h"

namespace engine {

// One bone of a skeleton instance: its local pose and the world transform computed from it.
// World space is the skeleton's own space (the node's space for a skeleton node), y up, degrees
// counter-clockwise.
class Bone {
public:
    Bone(const BoneData& data, Bone* parent);

    const BoneData& getData() const { return *_data; }
    Bone* getParent() const { return _parent; }

    void setToSetupPose();
    // Parents must be updated before their children; the skeleton keeps that order.
    void updateWorldTransform(float skeletonX, float skeletonY);

    float getX() const { return _x; }
    float getY() const { return _y; }
    float getRotation() const { return _rotation; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getShearX() const { return _shearX; }
    float getShearY() const { return _shearY; }
    void setX(float x) { _x = x; }
    void setY(float y) { _y = y; }
    void setPosition(float x, float y) { _x = x; _y = y; }
    void setRotation(float degrees) { _rotation = degrees; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    void setShearX(float degrees) { _shearX = degrees; }
    void setShearY(float degrees) { _shearY = degrees; }

    // World transform: a point (x, y) of the bone maps to (a x + b y + worldX, c x + d y + worldY).
    float getA() const { return _a; }
    float getB() const { return _b; }
    float getC() const { return _c; }
    float getD() const { return _d; }
    float getWorldX() const { return _worldX; }
    float getWorldY() const { return _worldY; }
    Vec2 getWorldPosition() const { return {_worldX, _worldY}; }
    float getWorldRotationX() const;
    float getWorldRotationY() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;
    Vec2 localToWorld(const Vec2& local) const;
    Vec2 worldToLocal(const Vec2& world) const;

private:
    const BoneData* _data;
    Bone* _parent;
    float _x = 0, _y = 0, _rotation = 0, _scaleX = 1, _scaleY = 1, _shearX = 0, _shearY = 0;
    float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
};

} // namespace engine
