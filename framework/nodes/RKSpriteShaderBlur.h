#pragma once

#include "framework/nodes/RKSpriteShader.h"

#include <string>

// A shader sprite blurred with tent weights: with radius R (texels) and sample number n, the offsets
// -R + k R / n (k = 1, 2, ... while below 2n) on each axis, each sample weighted (R - |x|)(R - |y|):
// (2n - 1)^2 texture reads a fragment for a whole n. Times the sprite's colour and opacity. Main
// thread only.
class RKSpriteShaderBlur : public RKSpriteShader {
public:
    static constexpr const char* PROGRAM_NAME = "blur";
    static constexpr float DEFAULT_BLUR_RADIUS = 5.0f;
    static constexpr float DEFAULT_SAMPLE_NUM = 3.0f;
    // The program's loops are bounded: 15 x 15 reads at most.
    static constexpr float MAX_SAMPLE_NUM = 8.0f;

    // Null when the image cannot be loaded or the program not built.
    static RKSpriteShaderBlur* create(const std::string& file);
    // The program, built on first request.
    static engine::GLProgram* getShader();
    using RKSpriteShader::getShader;

    // ---- parameters (reset to the defaults by each texture initialisation)
    // Ignored unless above 0.
    void setBlurRadius(float radius);
    float getBlurRadius() const { return _blurRadius; }
    // Ignored unless above 1 and at most MAX_SAMPLE_NUM.
    void setBlurSampleNum(float sampleNum);
    float getBlurSampleNum() const { return _sampleNum; }

    const char* getShaderFrag() override;
    const char* getShaderName() override { return PROGRAM_NAME; }
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    RKSpriteShaderBlur() = default;

private:
    float _blurRadius = DEFAULT_BLUR_RADIUS;
    float _sampleNum = DEFAULT_SAMPLE_NUM;
};
