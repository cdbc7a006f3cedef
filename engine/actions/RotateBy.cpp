/*
 * Adds a turn to the target's rotation, leaving the per-step work to RotateTo::update.
 */
#include "engine/actions/RotateBy.h"

#include "engine/nodes/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) { return create(duration, degrees, degrees); }

RotateBy* RotateBy::create(float duration, float degreesX, float degreesY) {
    auto* action = new RotateBy();
    return finishCreate(action, action->initWithDuration(duration, degreesX, degreesY));
}

RotateBy* RotateBy::clone() const { return create(getDuration(), _angles.x, _angles.y); }

void RotateBy::startWithTarget(Node* target) {
    // Skips RotateTo::startWithTarget, which would shorten the turn: 720 degrees stays two full
    // turns here.
    ActionInterval::startWithTarget(target);
    _start = {target->getRotationSkewX(), target->getRotationSkewY()};
    _turn = _angles;
    _end = _start + _turn;
}

} // namespace engine
