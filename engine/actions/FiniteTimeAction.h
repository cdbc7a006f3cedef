#pragma once

#include "engine/actions/Action.h"

#include <cstdint>

namespace engine {

// An action with a known duration (which a subclass may set in startWithTarget).
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;

    float getDuration() const { return toSeconds(_durationMicros); }
    void setDuration(float seconds);
    std::int64_t getDurationMicros() const { return _durationMicros; }

protected:
    FiniteTimeAction() = default;

    std::int64_t _durationMicros = 0;
};

} // namespace engine
