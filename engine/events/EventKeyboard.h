#pragma once

#include "engine/events/Event.h"

namespace engine {

class EventKeyboard : public Event {
public:
    // The device keys the game listens to.
    enum class KeyCode { KEY_NONE, KEY_BACK, KEY_MENU };

    EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _code(code), _pressed(pressed) {}

    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _code;
    bool _pressed;
};

} // namespace engine
