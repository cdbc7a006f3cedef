#pragma once

#include <cstdint>

namespace engine {

// The one "now" of the program. Real time is monotonic and keeps counting while the device sleeps;
// the virtual clock (tests, scripted runs) moves only when advanced, in whole microseconds, so n
// frames of 1/60 s are exactly n/60 s.
class Clock {
public:
    static std::int64_t nowMicros();
    static std::int64_t nowMillis();

    static void useVirtual(bool enabled);
    static bool isVirtual();
    static void advance(std::int64_t micros);
    // Sets the virtual time, for tests that need a known starting point.
    static void setVirtualMicros(std::int64_t micros);

    static constexpr std::int64_t kMicrosPerSecond = 1000000;
    static std::int64_t secondsToMicros(double seconds);
    // CPU time the calling thread has used, for frame statistics (not a "now").
    static std::int64_t threadCpuMicros();
    static double microsToSeconds(std::int64_t micros);
    // The length of step `index` (from 0) of a fixed frame interval: each step ends on the whole
    // microsecond nearest to (index + 1) intervals, so n steps always add up to n intervals.
    static std::int64_t fixedStepMicros(std::uint64_t index, double intervalSeconds = 1.0 / 60.0);
};

} // namespace engine
