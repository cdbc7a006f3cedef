#pragma once

#include "framework/nodes/RKSpriteShader.h"

#include <string>

// A shader sprite blurred as RKSpriteShaderBlur at its defaults (radius 5, sample number 3), with the
// 25 reads written out. Main thread only.
class RKSpriteShaderBlurQuick : public RKSpriteShader {
public:
    static constexpr const char* PROGRAM_NAME = "blurQuick";

    // Null when the image cannot be loaded or the program not built.
    static RKSpriteShaderBlurQuick* create(const std::string& file);
    // The program, built on first request.
    static engine::GLProgram* getShader();
    using RKSpriteShader::getShader;

    const char* getShaderFrag() override;
    const char* getShaderName() override { return PROGRAM_NAME; }
    void onDrawBindParameters(engine::GLProgramState* state) override;

protected:
    RKSpriteShaderBlurQuick() = default;
};
