/*
 * Derives visibility from progress alone, so a long frame may skip a blink without upsetting later
 * ones. The starting visibility is saved for the end and for an early stop.
 */
#include "engine/actions/Blink.h"

#include "engine/nodes/Node.h"

#include <cmath>

namespace engine {

Blink* Blink::create(float duration, int times) {
    auto* action = new Blink();
    return finishCreate(action, action->initWithDuration(duration, times));
}

bool Blink::initWithDuration(float duration, int times) {
    if (times < 1) {
        return false;
    }
    _times = times;
    return ActionInterval::initWithDuration(duration);
}

Blink* Blink::clone() const { return create(getDuration(), _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // Restored before the base clears _target; a second stop finds null and changes nothing.
    if (_target) {
        _target->setVisible(_originalVisible);
    }
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (t >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Each blink is a hidden first half and a shown second half.
    const float slice = 1.0f / static_cast<float>(_times);
    // With 2 times a slice is 0.5: progress 0.2 hides, 0.3 shows, and 0.6 leaves 0.1, which hides
    // again.
    const float within = std::fmod(t, slice);
    _target->setVisible(within > slice / 2.0f);
}

} // namespace engine
