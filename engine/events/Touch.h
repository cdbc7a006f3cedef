#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace engine {

// One finger, from press to release. Locations are in design units (origin bottom left, y up);
// the "InView" forms are in view units (pixels of the frame, origin top left, y down).
class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    Vec2 getDelta() const { return _location - _previousLocation; }
    Vec2 getLocationInView() const { return _locationInView; }
    Vec2 getPreviousLocationInView() const { return _previousLocationInView; }
    Vec2 getStartLocationInView() const { return _startLocationInView; }

    // The press: every location starts here.
    void setTouchInfo(int id, const Vec2& location, const Vec2& locationInView);
    // A later position: the current one becomes the previous one.
    void moveTo(const Vec2& location, const Vec2& locationInView);

private:
    int _id = 0;
    Vec2 _location, _previousLocation, _startLocation;
    Vec2 _locationInView, _previousLocationInView, _startLocationInView;
};

} // namespace engine
