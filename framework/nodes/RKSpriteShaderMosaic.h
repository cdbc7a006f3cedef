#pragma once

#include "framework/nodes/RKSpriteShader.h"

#include <string>

// A shader sprite drawn as a mosaic: every block of m x m window pixels (blocks on the window's pixel
// grid) shows the mean of the sprite's texels under it, for a sprite drawn upright and unscaled; m^2
// reads a fragment. The sprite's colour and opacity are not applied. Main thread only.
class RKSpriteShaderMosaic : public RKSpriteShader {
public:
    static constexpr const char* PROGRAM_NAME = "mosaic";
    static constexpr float DEFAULT_MOSAIC = 12.0f;
    // The program's loops are bounded: 32 x 32 reads at most.
    static constexpr float MAX_MOSAIC = 32.0f;

    // Null when the image cannot be loaded or the program not built.
    static RKSpriteShaderMosaic* create(const std::string& file);
    // The program, built on first request.
    static engine::GLProgram* getShader();
    using RKSpriteShader::getShader;

    // ---- the block size m in pixels (reset to the default by each texture initialisation)
    // Ignored unless above 0 and at most MAX_MOSAIC.
    void setMosaic(float mosaic);
    float getMosaic() const { return _mosaic; }

    const char* getShaderFrag() override;
    const char* getShaderName() override { return PROGRAM_NAME; }
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    RKSpriteShaderMosaic() = default;

private:
    float _mosaic = DEFAULT_MOSAIC;
};
