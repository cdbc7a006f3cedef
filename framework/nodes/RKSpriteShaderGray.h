#pragma once

#include "framework/nodes/RKSprite.h"

#include <string>

namespace engine {
class GLProgram;
}

// The framework's gray program ("gray": 0.299 r + 0.587 g + 0.114 b of texture x colour, alpha
// kept), which RKBase::setGrayEnabled puts on nodes, and a framework sprite that is gray with its
// children from its creation. Main thread only.
class RKSpriteShaderGray : public RKSprite {
public:
    static constexpr const char* PROGRAM_NAME = "gray";

    // Null when the image cannot be loaded.
    static RKSpriteShaderGray* create(const std::string& file);
    // The program, built on first request (in the engine's program cache); null when it cannot be
    // built.
    static engine::GLProgram* getShader();

    // After creation: gray for the sprite and its children.
    virtual void onInit();

protected:
    RKSpriteShaderGray() = default;
};
