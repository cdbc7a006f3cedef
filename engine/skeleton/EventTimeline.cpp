/*
 * Picks out the events crossed by a move in time by testing every key against the range. The
 * pointers handed out refer to the timeline's own events, so they must not outlive it.
 */
#include "engine/skeleton/EventTimeline.h"

namespace engine {

void EventTimeline::collect(float from, float to, bool includeFrom, std::vector<const SkeletonEvent*>& out) const {
    // With equal times, a key at that time is collected only with includeFrom.
    if (from <= to) {
        for (const SkeletonEvent& event : _events) {
            if ((event.time > from || (includeFrom && event.time == from)) && event.time <= to) {
                out.push_back(&event);
            }
        }
        return;
    }
    for (auto it = _events.rbegin(); it != _events.rend(); ++it) {
        if ((it->time < from || (includeFrom && it->time == from)) && it->time >= to) {
            out.push_back(&*it);
        }
    }
}

} // namespace engine
