#pragma once

#include "engine/skeleton/CurveTimeline.h"

namespace engine {

// Rotation, translation, scale or shear keys of one bone, relative to its setup pose: rotation,
// translation and shear are added to the setup values, scale multiplies them.
class BoneTimeline : public CurveTimeline {
public:
    enum class Property { Rotate, Translate, Scale, Shear };

    BoneTimeline(Property property, int boneIndex, int keyCount);

    Property getProperty() const { return _property; }
    int getBoneIndex() const { return _boneIndex; }
    // Rotation keys use only the first value (degrees).
    void setKey(int key, float time, float first, float second);
    void apply(Skeleton& skeleton, float time, float alpha) const override;

private:
    Property _property;
    int _boneIndex;
    std::vector<float> _first, _second;
};

} // namespace engine
