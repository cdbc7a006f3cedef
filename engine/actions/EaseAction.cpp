/*
 * Wraps an inner action and feeds it the eased progress, passing start and stop through to it.
 */
#include "engine/actions/EaseAction.h"

namespace engine {

bool EaseAction::initWithAction(ActionInterval* action) {
    if (!action) {
        return false;
    }
    _inner = action;
    _durationUnits = action->getDurationUnits();
    return true;
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
    // Read again after the inner start, which may have changed the duration.
    _durationUnits = _inner->getDurationUnits();
}

void EaseAction::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void EaseAction::update(float t) { _inner->update(t == 1.0f ? 1.0f : ease(t)); }

} // namespace engine
