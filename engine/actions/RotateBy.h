#pragma once

#include "engine/actions/RotateTo.h"

namespace engine {

// Turns the target by degrees from its rotation at the start; x and y rotation-skew may turn apart.
class RotateBy : public RotateTo {
public:
    static RotateBy* create(float duration, float degrees);
    static RotateBy* create(float duration, float degreesX, float degreesY);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    RotateBy() = default;
};

} // namespace engine
