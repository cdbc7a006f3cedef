#pragma once

#include "engine/skeleton/EventData.h"
#include "engine/skeleton/SkeletonTimeline.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Skeleton;

// A named set of timelines with a duration in seconds.
class Animation {
public:
    Animation(std::string name, std::vector<std::unique_ptr<SkeletonTimeline>> timelines, float duration);

    const std::string& getName() const { return _name; }
    float getDuration() const { return _duration; }
    const std::vector<std::unique_ptr<SkeletonTimeline>>& getTimelines() const { return _timelines; }

    // Poses the skeleton at a time inside the animation, blended by alpha.
    void apply(Skeleton& skeleton, float time, float alpha) const;
    // Event keys passed between two times inside the animation (see EventTimeline::collect).
    void collectEvents(float from, float to, bool includeFrom, std::vector<const SkeletonEvent*>& out) const;

private:
    std::string _name;
    std::vector<std::unique_ptr<SkeletonTimeline>> _timelines;
    float _duration;
};

} // namespace engine
