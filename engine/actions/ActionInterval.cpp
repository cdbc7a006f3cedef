/*
 * Turns frame time into progress: step adds whole grid units to the elapsed time and hands the
 * fraction to update. Starting clears both fields, so an action can be run again.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsedUnits = 0;
    _stepped = false;
}

void ActionInterval::step(float dt) {
    _elapsedUnits += TimeGrid::fromSeconds(dt);
    _stepped = true;
    // Progress is exactly 1 once the duration is reached, so the end value is met exactly.
    const float progress = hasReachedDuration()
                               ? 1.0f
                               : static_cast<float>(static_cast<double>(_elapsedUnits) /
                                                    static_cast<double>(_durationUnits));
    update(progress);
}

// Requires a step, so that a zero duration does not count as done before its end value was
// applied.
bool ActionInterval::isDone() const { return _stepped && hasReachedDuration(); }

bool ActionInterval::hasReachedDuration() const { return TimeGrid::hasReached(_elapsedUnits, _durationUnits); }

std::uint8_t ActionInterval::toChannel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

} // namespace engine
