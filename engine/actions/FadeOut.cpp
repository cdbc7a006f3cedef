/*
 * A FadeTo fixed at opacity 0, so clone needs just the duration.
 */
#include "engine/actions/FadeOut.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    return finishCreate(action, action->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const { return create(getDuration()); }

} // namespace engine
