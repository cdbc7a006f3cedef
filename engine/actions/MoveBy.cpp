/*
 * Reuses MoveTo with _position as an offset, so clone repeats the offset, not the destination.
 */
#include "engine/actions/MoveBy.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& offset) {
    auto* action = new MoveBy();
    return finishCreate(action, action->initWithDuration(duration, offset));
}

MoveBy* MoveBy::clone() const { return create(getDuration(), _position); }

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // Needs _start from the base call: (100, 50) with offset (10, 0) ends at (110, 50).
    _end = _start + _position;
}

} // namespace engine
