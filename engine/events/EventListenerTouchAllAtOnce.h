#pragma once

#include "engine/events/EventListener.h"

#include <functional>
#include <vector>

namespace engine {

class Event;
class Touch;

// Hears every changed touch that no one-by-one listener swallowed, without a hit test.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE, "") {}
};

} // namespace engine
