/*
 * Interpolates the target's x and y scale between the values read at the start and a destination.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/nodes/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    return finishCreate(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    _scale = {scaleX, scaleY};
    return ActionInterval::initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(getDuration(), _scale.x, _scale.y); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = {target->getScaleX(), target->getScaleY()};
    // _scale is kept apart from _end, since ScaleBy replaces _end with a product and clone needs
    // the numbers given at creation.
    _end = _scale;
}

void ScaleTo::update(float t) {
    const Vec2 scale = lerp(_start, _end, t);
    _target->setScale(scale.x, scale.y);
}

} // namespace engine
