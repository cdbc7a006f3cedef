#include "engine/actions/FiniteTimeAction.h"

#include <algorithm>

namespace engine {

void FiniteTimeAction::setDuration(float seconds) { _durationMicros = std::max<std::int64_t>(toMicros(seconds), 0); }

} // namespace engine
