#pragma once

#include <string>

namespace engine {

// A named event with its default values; keys of an animation may override them.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// One event key of an animation: the event, its time and its values.
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

} // namespace engine
