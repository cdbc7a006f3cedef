/*
 * Interpolates the target's opacity in floats between the value read at the start and _end, then
 * converts it back to a channel.
 */
#include "engine/actions/FadeTo.h"

#include "engine/nodes/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* action = new FadeTo();
    return finishCreate(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity) {
    _end = opacity;
    return ActionInterval::initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(getDuration(), toChannel(_end)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read on each start, so a rerun fades from the opacity of that moment.
    _start = target->getOpacity();
}

void FadeTo::update(float t) { _target->setOpacity(toChannel(lerp(_start, _end, t))); }

} // namespace engine
