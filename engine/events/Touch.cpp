/*
 * Shifts a touch's current and previous positions together in both coordinate spaces; the start
 * stays fixed until the next press.
 */
#include "engine/events/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location, const Vec2& locationInView) {
    _id = id;
    _location = _previousLocation = _startLocation = location;
    _locationInView = _previousLocationInView = _startLocationInView = locationInView;
}

void Touch::moveTo(const Vec2& location, const Vec2& locationInView) {
    // Must precede the overwrite below: moving x from 10 to 15 then gives getDelta 5, not 0.
    _previousLocation = _location;
    _previousLocationInView = _locationInView;
    _location = location;
    _locationInView = locationInView;
}

} // namespace engine
