#pragma once

#include "engine/actions/ScaleTo.h"

namespace engine {

// Multiplies the target's scale at the start by factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

} // namespace engine
