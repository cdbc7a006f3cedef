#pragma once

#include "engine/actions/FiniteTimeAction.h"

#include <cstdint>

namespace engine {

// An action spread over its duration: each step adds the frame time (on the time grid) and applies the
// progress, which is exactly 1 on the step that reaches the duration (within the grid's slack). Duration
// 0 ends on its first step with its end value.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;

    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    float getElapsed() const { return TimeGrid::toSeconds(_elapsedUnits); }
    std::int64_t getElapsedUnits() const { return _elapsedUnits; }

protected:
    ActionInterval() = default;

    // from at progress 0, exactly to at progress 1, extrapolated beyond.
    template <typename V>
    static V lerp(const V& from, const V& to, float t) {
        return t == 1.0f ? to : from + (to - from) * t;
    }
    // A colour or opacity channel from a value that eased progress may push past 0..255.
    static std::uint8_t toChannel(float value);

    bool hasReachedDuration() const;

    std::int64_t _elapsedUnits = 0;
    bool _stepped = false;
};

} // namespace engine
