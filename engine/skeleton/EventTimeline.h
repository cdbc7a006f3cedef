#pragma once

#include "engine/skeleton/EventData.h"
#include "engine/skeleton/SkeletonTimeline.h"

#include <vector>

namespace engine {

// Event keys of an animation; they fire when an entry's time passes them and change no pose.
class EventTimeline : public SkeletonTimeline {
public:
    // Keys in time order.
    explicit EventTimeline(std::vector<SkeletonEvent> events) : _events(std::move(events)) {}

    const std::vector<SkeletonEvent>& getEvents() const { return _events; }
    void apply(Skeleton&, float, float) const override {}
    // The keys passed moving from one time to the other, in the order they are passed: forward, keys
    // after `from` up to and including `to`; backward, keys before `from` down to and including `to`.
    // With includeFrom a key exactly at `from` counts too.
    void collect(float from, float to, bool includeFrom, std::vector<const SkeletonEvent*>& out) const;

private:
    std::vector<SkeletonEvent> _events;
};

} // namespace engine
