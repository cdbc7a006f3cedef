/*
 * Poses one property of one bone. The base class finds the key pair and the eased progress, the
 * pair is interpolated, and the result is combined with the setup pose into a target. The bone's
 * current value then moves towards that target by alpha: 1 replaces it, less mixes with what
 * earlier timelines left there. Only the local pose changes, so world transforms must be updated
 * afterwards.
 */
#include "engine/skeleton/BoneTimeline.h"

#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace engine {

namespace {

// The same angle in -180..180.
float wrapDegrees(float degrees) {
    // Removes the nearest whole number of turns: 350 becomes -10.
    return degrees - 360.0f * std::round(degrees / 360.0f);
}

} // namespace

BoneTimeline::BoneTimeline(Property property, int boneIndex, int keyCount)
    : CurveTimeline(keyCount), _property(property), _boneIndex(boneIndex),
      _first(static_cast<std::size_t>(keyCount)), _second(static_cast<std::size_t>(keyCount)) {}

void BoneTimeline::setKey(int key, float time, float first, float second) {
    setKeyTime(key, time);
    _first[static_cast<std::size_t>(key)] = first;
    _second[static_cast<std::size_t>(key)] = second;
}

void BoneTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Span span;
    if (!locate(time, span)) {
        return;
    }
    Bone& bone = skeleton.getBones()[static_cast<std::size_t>(_boneIndex)];
    const BoneData& setup = bone.getData();
    auto key = static_cast<std::size_t>(span.key), next = static_cast<std::size_t>(span.next);
    // Keys at 170 and -170 differ by -340, which wraps to 20, so halfway between them is 180 and
    // not 0.
    if (_property == Property::Rotate) {
        // Turn the short way between keys, and from the current pose to the target.
        float angle = _first[key] + wrapDegrees(_first[next] - _first[key]) * span.percent;
        float target = setup.rotation + angle;
        bone.setRotation(bone.getRotation() + wrapDegrees(target - bone.getRotation()) * alpha);
        return;
    }
    float first = _first[key] + (_first[next] - _first[key]) * span.percent;
    float second = _second[key] + (_second[next] - _second[key]) * span.percent;
    auto blend = [alpha](float current, float target) { return current + (target - current) * alpha; };
    switch (_property) {
    case Property::Translate:
        bone.setX(blend(bone.getX(), setup.x + first));
        bone.setY(blend(bone.getY(), setup.y + second));
        break;
    case Property::Scale:
        // Scale keys are factors: a setup scale of 2 and a key of 1.5 aim at 3, and a key of 1
        // means the setup scale.
        bone.setScaleX(blend(bone.getScaleX(), setup.scaleX * first));
        bone.setScaleY(blend(bone.getScaleY(), setup.scaleY * second));
        break;
    case Property::Shear:
        bone.setShearX(blend(bone.getShearX(), setup.shearX + first));
        bone.setShearY(blend(bone.getShearY(), setup.shearY + second));
        break;
    // Rotation has already returned above.
    case Property::Rotate:
        break;
    }
}

} // namespace engine
