#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec3.h"
#include "framework/nodes/RKSpriteShader.h"

#include <string>

// A shader sprite tinted by a mask colour in HSL: the colour's hue, the product of the colour's
// saturation, the sprite's and a saturation scale, and the product of the sprite's lightness, the
// colour's and a lightness scale; times the sprite's colour and opacity, its alpha kept. Needs no mask
// texture. Main thread only.
class RKSpriteShaderColorHSL : public RKSpriteShader {
public:
    static constexpr const char* PROGRAM_NAME = "colorhsl";

    // Null when the image cannot be loaded or the program not built.
    static RKSpriteShaderColorHSL* create(const std::string& file);

    // ---- parameters: scales 1 and the colour black until set
    void setSaturationScale(float scale) { _saturationScale = scale; }
    void setLuminosityScale(float scale) { _luminosityScale = scale; }
    // Stored as (r / 255, g / 255, b / 255).
    void setMaskColor(const engine::Color3B& color);

    const char* getShaderFrag() override;
    const char* getShaderName() override { return PROGRAM_NAME; }
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    RKSpriteShaderColorHSL() = default;

private:
    struct Locations {
        GLint saturationScale = -1;
        GLint luminosityScale = -1;
        GLint maskColor = -1;
    };

    float _saturationScale = 1.0f;
    float _luminosityScale = 1.0f;
    engine::Vec3 _maskColor{0.0f, 0.0f, 0.0f};
    Locations _locations;
};
