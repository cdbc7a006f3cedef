#pragma once

#include "engine/actions/Action.h"
#include "engine/scheduler/TimeGrid.h"

#include <cstdint>

namespace engine {

// An action with a known duration (which a subclass may set in startWithTarget), kept on the time grid
// like the scheduler's timers, so that durations in seconds add up without drift.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;

    float getDuration() const { return TimeGrid::toSeconds(_durationUnits); }
    void setDuration(float seconds);
    std::int64_t getDurationUnits() const { return _durationUnits; }

protected:
    FiniteTimeAction() = default;

    std::int64_t _durationUnits = 0;
};

} // namespace engine
