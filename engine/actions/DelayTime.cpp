/*
 * Waits for a duration without touching the target: update is empty, so just the duration has an
 * effect.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    return finishCreate(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(getDuration()); }

void DelayTime::update(float) {}

} // namespace engine
