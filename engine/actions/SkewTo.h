#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec2.h"

namespace engine {

// Skews the target from its skew at the start to x and y skew angles in degrees.
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    bool initWithDuration(float duration, float skewX, float skewY);
    SkewTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    SkewTo() = default;

    Vec2 _start;
    Vec2 _end;
};

} // namespace engine
