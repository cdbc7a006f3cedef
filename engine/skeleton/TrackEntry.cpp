/*
 * Maps an entry's running time to a position within its animation.
 */
#include "engine/skeleton/TrackEntry.h"

#include <algorithm>
#include <cmath>

namespace engine {

TrackEntry::TrackEntry(int trackIndex, const Animation& animation, bool loop)
    : _trackIndex(trackIndex), _animation(&animation), _loop(loop) {}

float TrackEntry::getAnimationTime() const {
    double duration = _animation->getDuration();
    if (duration <= 0) {
        return 0.0f;
    }
    if (_loop) {
        // floor also wraps negative times: with duration 2, time 5 gives 1 and time -0.5 gives
        // 1.5.
        return static_cast<float>(_time - std::floor(_time / duration) * duration);
    }
    return static_cast<float>(std::clamp(_time, 0.0, duration));
}

} // namespace engine
