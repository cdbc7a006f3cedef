/*
 * Slides the target between two positions fixed at the start, with progress driving a linear
 * interpolation.
 */
#include "engine/actions/MoveTo.h"

#include "engine/nodes/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    return finishCreate(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    _position = position;
    return ActionInterval::initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(getDuration(), _position); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    // _position stays untouched for clone and later starts; _end is separate because MoveBy
    // overwrites it.
    _end = _position;
}

void MoveTo::update(float t) { _target->setPosition(lerp(_start, _end, t)); }

} // namespace engine
