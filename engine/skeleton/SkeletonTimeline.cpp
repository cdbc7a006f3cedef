/*
 * Binary search for the key in force at a given time; the key times must be in ascending order.
 */
#include "engine/skeleton/SkeletonTimeline.h"

#include <algorithm>

namespace engine {

// With times {0, 1, 2}, time 1 gives index 1 and time -0.5 gives -1.
int SkeletonTimeline::keyAtOrBefore(const std::vector<float>& times, float time) {
    auto after = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(after - times.begin()) - 1;
}

} // namespace engine
