#pragma once

#include <string>

namespace engine {

// A named frame range of a timeline action.
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

} // namespace engine
