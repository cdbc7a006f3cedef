#pragma once

#include "framework/nodes/RKSpriteShader.h"

#include <string>

// A shader sprite that draws the sprite screened with the mask: 1 - (1 - sprite)(1 - mask), the sprite's
// alpha, times its colour and opacity. The mask (setMaskTexture) is read at the sprite's own texture
// coordinate. Main thread only.
class RKSpriteShaderScreen : public RKSpriteShader {
public:
    static constexpr const char* PROGRAM_NAME = "screen";

    // Null when the image cannot be loaded or the program not built.
    static RKSpriteShaderScreen* create(const std::string& file);

    const char* getShaderFrag() override;
    const char* getShaderName() override { return PROGRAM_NAME; }

protected:
    RKSpriteShaderScreen() = default;
};
