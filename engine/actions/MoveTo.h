#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/core/Vec2.h"

namespace engine {

// Moves the target from where it is at the start to a position.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;

    Vec2 _position; // the destination, or the offset in MoveBy
    Vec2 _start;
    Vec2 _end;
};

} // namespace engine
