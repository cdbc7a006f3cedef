#pragma once

#include <string>

namespace engine {

// The setup pose of one bone, as the skeleton file gives it.
struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1; // index of the parent bone, -1 for a root
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0; // degrees, counter-clockwise
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0; // degrees
};

} // namespace engine
