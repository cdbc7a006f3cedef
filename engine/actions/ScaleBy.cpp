/*
 * Scales relative to the start, reusing ScaleTo with _scale holding factors.
 */
#include "engine/actions/ScaleBy.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy();
    return finishCreate(action, action->initWithDuration(duration, factorX, factorY));
}

ScaleBy* ScaleBy::clone() const { return create(getDuration(), _scale.x, _scale.y); }

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the _end set by the base call, which must run first to read _start: 2 with factor
    // 1.5 ends at 3.
    _end = {_start.x * _scale.x, _start.y * _scale.y};
}

} // namespace engine
