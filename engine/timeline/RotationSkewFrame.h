/*
 * Key frame for the two skew angles and their targets; equal angles on both axes are stored as two
 * separate values.
 */
#pragma once

#include "engine/timeline/Frame.h"

namespace engine {

// The two rotation-skew angles of a node, in degrees.
class RotationSkewFrame : public Frame {
public:
    static RotationSkewFrame* create();

    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }
    void setSkewX(float degrees) { _skewX = degrees; }
    void setSkewY(float degrees) { _skewY = degrees; }

    void onEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

protected:
    void onApply(float tweenedPercent) override;

private:
    void applyTo(float skewX, float skewY) const;

    float _skewX = 0.0f;
    float _skewY = 0.0f;
    // Both targets are set together in onEnter, from the same following frame or from the own
    // angles.
    float _targetX = 0.0f;
    float _targetY = 0.0f;
};

} // namespace engine
