#pragma once

#include "engine/actions/BezierBy.h"

namespace engine {

// Moves the target along a cubic Bézier curve from its position at the start through absolute points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    BezierTo() = default;
};

} // namespace engine
