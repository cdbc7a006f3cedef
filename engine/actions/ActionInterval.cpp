#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ActionInterval::initWithDuration(float seconds) {
    setDuration(seconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsedMicros = 0;
    _stepped = false;
}

void ActionInterval::step(float dt) {
    _elapsedMicros += std::max<std::int64_t>(toMicros(dt), 0);
    _stepped = true;
    // Progress is exactly 1 once the duration is reached, so the end value is met exactly.
    const float progress = _elapsedMicros >= _durationMicros
                               ? 1.0f
                               : static_cast<float>(static_cast<double>(_elapsedMicros) /
                                                    static_cast<double>(_durationMicros));
    update(progress);
}

bool ActionInterval::isDone() const { return _stepped && _elapsedMicros >= _durationMicros; }

std::uint8_t ActionInterval::toChannel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

} // namespace engine
