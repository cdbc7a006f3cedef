/*
 * Converts seconds to whole grid units, rounded and clamped, and units back to float seconds.
 */
#include "engine/scheduler/TimeGrid.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kUnitsPerSecond = 1e6 * static_cast<double>(TimeGrid::UNITS_PER_MICRO);

} // namespace

std::int64_t TimeGrid::fromSeconds(double seconds) {
    const double units = seconds * kUnitsPerSecond;
    // Written as a negated test so that NaN also gives 0.
    if (!(units > 0.0)) {
        return 0;
    }
    return units >= static_cast<double>(MAX_UNITS) ? MAX_UNITS : std::llround(units);
}

float TimeGrid::toSeconds(std::int64_t units) { return static_cast<float>(static_cast<double>(units) / kUnitsPerSecond); }

} // namespace engine
