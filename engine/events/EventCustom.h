#pragma once

#include "engine/events/Event.h"

#include <string>

namespace engine {

// A named event with an opaque payload that is valid only while the event is dispatched.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::CUSTOM), _name(std::move(name)), _userData(userData) {}

    const std::string& getEventName() const { return _name; }
    void* getUserData() const { return _userData; }
    void setUserData(void* userData) { _userData = userData; }

private:
    std::string _name;
    void* _userData;
};

} // namespace engine
