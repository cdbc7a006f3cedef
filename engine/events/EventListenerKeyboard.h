#pragma once

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"

#include <functional>

namespace engine {

// Hears the device keys; every keyboard listener hears every key, front-most first.
class EventListenerKeyboard : public EventListener {
public:
    using Callback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    static EventListenerKeyboard* create();

    Callback onKeyPressed;
    Callback onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD, "") {}
};

} // namespace engine
