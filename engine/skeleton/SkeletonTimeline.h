#pragma once

#include <vector>

namespace engine {

class Skeleton;

// Keys of one property over an animation's time.
class SkeletonTimeline {
public:
    virtual ~SkeletonTimeline() = default;
    // Poses the skeleton at the time (in the animation, already wrapped or clamped), blended over the
    // current pose by alpha (1 replaces it). Before the first key a timeline leaves the pose alone.
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;

protected:
    // The last key at or before the time, or -1 before the first.
    static int keyAtOrBefore(const std::vector<float>& times, float time);
};

} // namespace engine
