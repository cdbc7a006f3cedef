/*
 * Interpolates the target's x and y skew from the values read at the start to a fixed destination.
 */
#include "engine/actions/SkewTo.h"

#include "engine/nodes/Node.h"

namespace engine {

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* action = new SkewTo();
    return finishCreate(action, action->initWithDuration(duration, skewX, skewY));
}

bool SkewTo::initWithDuration(float duration, float skewX, float skewY) {
    // Both the destination and the source for clone, so nothing may change it after this.
    _end = {skewX, skewY};
    return ActionInterval::initWithDuration(duration);
}

SkewTo* SkewTo::clone() const { return create(getDuration(), _end.x, _end.y); }

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = {target->getSkewX(), target->getSkewY()};
}

void SkewTo::update(float t) {
    const Vec2 skew = lerp(_start, _end, t);
    _target->setSkewX(skew.x);
    _target->setSkewY(skew.y);
}

} // namespace engine
