#pragma once

#include "framework/nodes/RKSpriteShader.h"

#include <string>

// A shader sprite that draws the sprite multiplied by the mask, alpha included, times its colour and opacity.
// The mask (setMaskTexture) is read at the sprite's own texture coordinate. Main thread only.
class RKSpriteShaderMultiply : public RKSpriteShader {
public:
    static constexpr const char* PROGRAM_NAME = "multiply";

    // Null when the image cannot be loaded or the program not built.
    static RKSpriteShaderMultiply* create(const std::string& file);

    const char* getShaderFrag() override;
    const char* getShaderName() override { return PROGRAM_NAME; }

protected:
    RKSpriteShaderMultiply() = default;
};
