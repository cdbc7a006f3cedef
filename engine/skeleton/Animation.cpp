/*
 * Poses a skeleton by running the timelines in stored order, so a later one works on what earlier
 * ones left, and gathers event keys from the timelines that hold them.
 */
#include "engine/skeleton/Animation.h"

#include "engine/skeleton/EventTimeline.h"

namespace engine {

Animation::Animation(std::string name, std::vector<std::unique_ptr<SkeletonTimeline>> timelines, float duration)
    : _name(std::move(name)), _timelines(std::move(timelines)), _duration(duration) {}

void Animation::apply(Skeleton& skeleton, float time, float alpha) const {
    for (const auto& timeline : _timelines) {
        timeline->apply(skeleton, time, alpha);
    }
}

void Animation::collectEvents(float from, float to, bool includeFrom, std::vector<const SkeletonEvent*>& out) const {
    for (const auto& timeline : _timelines) {
        // Other timeline kinds fail the cast and are skipped.
        if (const auto* events = dynamic_cast<const EventTimeline*>(timeline.get())) {
            events->collect(from, to, includeFrom, out);
        }
    }
}

} // namespace engine
