/*
 * Converts a duration in seconds to the grid units it is stored in.
 */
#include "engine/actions/FiniteTimeAction.h"

namespace engine {

void FiniteTimeAction::setDuration(float seconds) { _durationUnits = TimeGrid::fromSeconds(seconds); }

} // namespace engine
