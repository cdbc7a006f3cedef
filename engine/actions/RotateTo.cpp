/*
 * Turns the target from its current rotation to an angle. startWithTarget works out a start and a
 * turn for x and y apart, and update adds a share of the turn to the start.
 */
#include "engine/actions/RotateTo.h"

#include "engine/nodes/Node.h"

#include <cmath>

namespace engine {

namespace {

// The start brought into (-360, 360) and the turn to the destination brought into [-180, 180].
void shortestTurn(float current, float destination, float& start, float& turn) {
    // fmod keeps the sign: 730 becomes 10, -730 becomes -10.
    start = std::fmod(current, 360.0f);
    turn = destination - start;
    if (turn > 180.0f) {
        // From 350 to 10 the turn is -340, which becomes 20.
        turn -= 360.0f;
    } else if (turn < -180.0f) {
        turn += 360.0f;
    }
}

} // namespace

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    return finishCreate(action, action->initWithDuration(duration, degrees, degrees));
}

bool RotateTo::initWithDuration(float duration, float degreesX, float degreesY) {
    _angles = {degreesX, degreesY};
    return ActionInterval::initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(getDuration(), _angles.x); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shortestTurn(target->getRotationSkewX(), _angles.x, _start.x, _turn.x);
    shortestTurn(target->getRotationSkewY(), _angles.y, _start.y, _turn.y);
    _end = _angles;
}

void RotateTo::update(float t) {
    // Start plus turn may differ from the destination by a full turn, as 350 + 20 is 370, so the
    // last update writes the 10 itself.
    const Vec2 angles = t == 1.0f ? _end : _start + _turn * t;
    _target->setRotationSkewX(angles.x);
    _target->setRotationSkewY(angles.y);
}

} // namespace engine
