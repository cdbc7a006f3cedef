#pragma once

#include "framework/nodes/RKSpriteShader.h"

#include <string>

// A shader sprite that draws the sprite rebuilt in HSL with the mask's hue and saturation (its own
// lightness), times its colour and opacity. Where the mask or the sprite is transparent the sprite shows as
// it is. The mask (setMaskTexture) is read at the sprite's own texture coordinate. Main thread only.
class RKSpriteShaderColor : public RKSpriteShader {
public:
    static constexpr const char* PROGRAM_NAME = "color";

    // Null when the image cannot be loaded or the program not built.
    static RKSpriteShaderColor* create(const std::string& file);

    const char* getShaderFrag() override;
    const char* getShaderName() override { return PROGRAM_NAME; }

protected:
    RKSpriteShaderColor() = default;
};
