#pragma once

#include "framework/nodes/RKSpriteShader.h"

#include <string>

// A shader sprite that draws the mask overlaid on the sprite: 2 sprite mask where the sprite is below one
// half, else 1 - 2 (1 - sprite)(1 - mask), times its colour and opacity. The mask (setMaskTexture) is read at
// the sprite's own texture coordinate. Main thread only.
class RKSpriteShaderOverlay : public RKSpriteShader {
public:
    static constexpr const char* PROGRAM_NAME = "overlay";

    // Null when the image cannot be loaded or the program not built.
    static RKSpriteShaderOverlay* create(const std::string& file);

    const char* getShaderFrag() override;
    const char* getShaderName() override { return PROGRAM_NAME; }

protected:
    RKSpriteShaderOverlay() = default;
};
