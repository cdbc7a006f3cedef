/*
 * Creates one-by-one listeners and keeps the touches each has claimed. Touches are matched by
 * address, not by id. Claiming one twice leaves a single entry, so one release removes it;
 * releasing an unclaimed touch changes nothing.
 */
#include "engine/events/EventListenerTouchOneByOne.h"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::any_of(_claimedTouches.begin(), _claimedTouches.end(),
                       [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
}

void EventListenerTouchOneByOne::claim(Touch* touch) {
    if (!hasClaimed(touch)) {
        _claimedTouches.emplace_back(touch);
    }
}

void EventListenerTouchOneByOne::releaseClaim(const Touch* touch) {
    std::erase_if(_claimedTouches, [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
}

} // namespace engine
