#pragma once

#include "engine/core/Color.h"

#include <string>

namespace engine {

enum class BlendMode { Normal, Additive, Multiply, Screen };

// The setup state of one slot.
struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachmentName; // "" for none
    BlendMode blendMode = BlendMode::Normal;
};

} // namespace engine
