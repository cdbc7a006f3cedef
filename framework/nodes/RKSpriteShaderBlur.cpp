/*
 * Feeds a tent-weighted blur shader with a radius and a sample number, which the setters check and
 * each draw turns into uniforms.
 */
#include "framework/nodes/RKSpriteShaderBlur.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderBlur* RKSpriteShaderBlur::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderBlur(), file);
}

engine::GLProgram* RKSpriteShaderBlur::getShader() { return addShader(PROGRAM_NAME, rkshader_sprite_blur_frag); }

const char* RKSpriteShaderBlur::getShaderFrag() { return rkshader_sprite_blur_frag; }

void RKSpriteShaderBlur::setBlurRadius(float radius) {
    // At 0 every weight would be 0 and the shader would divide 0 by 0.
    if (radius > 0.0f) {
        _blurRadius = radius;
    }
}

void RKSpriteShaderBlur::setBlurSampleNum(float sampleNum) {
    // At 1 the single offset is 0, so nothing would blur.
    if (sampleNum > 1.0f && sampleNum <= MAX_SAMPLE_NUM) {
        _sampleNum = sampleNum;
    }
}

void RKSpriteShaderBlur::onInitShaderEnded() {
    _blurRadius = DEFAULT_BLUR_RADIUS;
    _sampleNum = DEFAULT_SAMPLE_NUM;
}

void RKSpriteShaderBlur::onDrawBindParameters(engine::GLProgramState* state) {
    // One texel in texture coordinates, because the shader counts its offsets in texels.
    state->setUniformVec2("resolution", texelSize());
    state->setUniformFloat("blurRadius", _blurRadius);
    state->setUniformFloat("sampleNum", _sampleNum);
    // The distance between offsets in texels: 5 / 3 = 1.666667 at the defaults.
    state->setUniformFloat("sampleStep", _blurRadius / _sampleNum);
}
