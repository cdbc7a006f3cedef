/*
 * Binds a callback to one event name. The name is stored as the base class's listener id, which
 * has no setter, while the callback stays public and can be replaced.
 */
#pragma once

#include "engine/events/EventListener.h"

#include <functional>
#include <string>

namespace engine {

class EventCustom;

// Hears the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, Callback callback);

    Callback onEvent;

private:
    EventListenerCustom(const std::string& eventName, Callback callback)
        : EventListener(Type::CUSTOM, eventName), onEvent(std::move(callback)) {}
};

} // namespace engine
