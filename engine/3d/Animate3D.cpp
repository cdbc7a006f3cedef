/*
 * Turns the progress of an interval action into a time within an animation, over a range that init
 * fixes once.
 */
#include "engine/3d/Animate3D.h"

#include <algorithm>

namespace engine {

Animate3D* Animate3D::create(Animation3D* animation, float fromTime, float duration) {
    if (!animation) {
        return nullptr;
    }
    auto* action = new Animate3D();
    return finishCreate(action, action->init(animation, fromTime, duration));
}

bool Animate3D::init(Animation3D* animation, float fromTime, float duration) {
    float length = animation->getDuration();
    _animation = animation;
    _from = std::clamp(fromTime, 0.0f, length);
    _current = _from;
    // For an animation of 5 seconds, a start of 3 and a duration of 4 give 2, so the range stops
    // at the end.
    return initWithDuration(std::clamp(duration, 0.0f, length - _from));
}

Animate3D* Animate3D::clone() const { return create(_animation.get(), _from, getDuration()); }

void Animate3D::update(float t) { _current = _from + getDuration() * std::clamp(t, 0.0f, 1.0f); }

} // namespace engine
