/*
 * Draws a new wait length at creation and again at each start, so a repeated action varies; a
 * clone copies the bounds, not the drawn length.
 */
#include "framework/nodes/RKActionDelayTimeRandom.h"

#include "framework/platform/RKUtils.h"

#include <algorithm>
#include <climits>

RKActionDelayTimeRandom* RKActionDelayTimeRandom::create(float minSeconds, float maxSeconds) {
    auto* action = new RKActionDelayTimeRandom(minSeconds, maxSeconds);
    return finishCreate(action, action->initWithDuration(action->getNewDuration()));
}

RKActionDelayTimeRandom* RKActionDelayTimeRandom::clone() const { return create(_min, _max); }

void RKActionDelayTimeRandom::startWithTarget(engine::Node* target) {
    // Must precede the base start, so the wait now beginning has the new length.
    setDuration(getNewDuration());
    DelayTime::startWithTarget(target);
}

float RKActionDelayTimeRandom::getNewDuration() const {
    // A reversed range draws nothing rather than a negative step count.
    const double range = (static_cast<double>(_max) - _min) * 10000.0;
    // From 0.5 to 1.5 there are 10000 steps, and a draw of 2500 gives 0.75. The cap keeps the cast
    // within int.
    const int steps = range > 0 ? static_cast<int>(std::min(range, static_cast<double>(INT_MAX))) : 0;
    return static_cast<float>(_min + RKUtils::randomInt(steps) / 10000.0);
}
