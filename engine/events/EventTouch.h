/*
 * Describes one step in the life of some touches: the phase and the touches it concerns. The
 * pointers are plain, so the event does not keep those touches alive.
 */
#pragma once

#include "engine/events/Event.h"

#include <utility>
#include <vector>

namespace engine {

class Touch;

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _code(code), _touches(std::move(touches)) {}

    EventCode getEventCode() const { return _code; }
    // The touches that changed.
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    EventCode _code;
    std::vector<Touch*> _touches;
};

} // namespace engine
