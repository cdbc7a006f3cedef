/*
 * Runs the blur with its radius and weights fixed in the shader text, so that the texel size is
 * the one uniform this class sets.
 */
#include "framework/nodes/RKSpriteShaderBlurQuick.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderBlurQuick* RKSpriteShaderBlurQuick::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderBlurQuick(), file);
}

engine::GLProgram* RKSpriteShaderBlurQuick::getShader() {
    return addShader(PROGRAM_NAME, rkshader_sprite_blurquick_frag);
}

const char* RKSpriteShaderBlurQuick::getShaderFrag() { return rkshader_sprite_blurquick_frag; }

void RKSpriteShaderBlurQuick::onDrawBindParameters(engine::GLProgramState* state) {
    // Scales the shader's texel offsets to texture coordinates.
    state->setUniformVec2("resolution", texelSize());
}
