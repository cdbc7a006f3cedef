/*
 * A FadeTo fixed at opacity 255, so clone needs just the duration.
 */
#include "engine/actions/FadeIn.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    return finishCreate(action, action->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const { return create(getDuration()); }

} // namespace engine
