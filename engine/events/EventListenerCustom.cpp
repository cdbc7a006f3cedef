/*
 * Builds custom-event listeners as autoreleased objects, so a caller that keeps one must retain
 * it.
 */
#include "engine/events/EventListenerCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    listener->autorelease();
    return listener;
}

} // namespace engine
