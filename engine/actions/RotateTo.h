#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec2.h"

namespace engine {

// Rotates the target to an angle in degrees the short way round, and ends on exactly that angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;
    bool initWithDuration(float duration, float degreesX, float degreesY);

    Vec2 _angles; // the destination, or the turn in RotateBy (x and y rotation-skew)
    Vec2 _start;
    Vec2 _turn;
    Vec2 _end;
};

} // namespace engine
