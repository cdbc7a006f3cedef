#pragma once

#include <cstdint>

namespace engine {

// The time unit timers and actions count in: a third of a microsecond, the coarsest grid that holds
// both whole microseconds (the clock's unit) and whole frames of 1/60 s (16666 2/3 us). An interval or
// duration given in seconds, as frames or as a decimal, lands on the grid exactly, so due times add up
// without drift. The clock rounds each tick boundary to the microsecond, at most 1/3 us short of the
// exact frame, so a due time within 1 us of the time counted counts as reached. Pure functions.
class TimeGrid {
public:
    static constexpr std::int64_t UNITS_PER_MICRO = 3;
    static constexpr std::int64_t SLACK = UNITS_PER_MICRO;
    // Beyond any real duration, and small enough that sums of a few never overflow.
    static constexpr std::int64_t MAX_UNITS = INT64_MAX / 8;

    // The nearest grid time, clamped to 0..MAX_UNITS (NaN is 0).
    static std::int64_t fromSeconds(double seconds);
    static std::int64_t fromMicros(std::int64_t micros) { return micros * UNITS_PER_MICRO; }
    static float toSeconds(std::int64_t units);
    static bool hasReached(std::int64_t counted, std::int64_t due) { return counted + SLACK >= due; }
};

} // namespace engine
