#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec2.h"

namespace engine {

// The end point and two control points of a cubic Bézier curve.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Moves the target along a cubic Bézier curve whose points are offsets from its position at the start.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool initWithDuration(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy() = default;

    BezierConfig _config;
    // The four points of the curve in the parent's space, fixed at the start.
    Vec2 _points[4];
};

} // namespace engine
