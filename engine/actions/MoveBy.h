#pragma once

#include "engine/actions/MoveTo.h"

namespace engine {

// Moves the target by an offset from where it is at the start.
class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, const Vec2& offset);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    MoveBy() = default;
};

} // namespace engine
