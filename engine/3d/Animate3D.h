#pragma once

#include "engine/3d/Animation3D.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Plays a time range of an animation: from a start time, for a duration, both kept inside the
// animation's length. It retains the animation; its target may be any node.
class Animate3D : public ActionInterval {
public:
    static Animate3D* create(Animation3D* animation, float fromTime, float duration);
    Animate3D* clone() const override;
    void update(float t) override;

    Animation3D* getAnimation() const { return _animation.get(); }
    float getFromTime() const { return _from; }
    // The animation time the last step reached (the start time before the first step).
    float getCurrentTime() const { return _current; }

private:
    Animate3D() = default;
    bool init(Animation3D* animation, float fromTime, float duration);

    RefPtr<Animation3D> _animation;
    float _from = 0;
    float _current = 0;
};

} // namespace engine
