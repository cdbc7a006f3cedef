/*
 * Tints a sprite by a colour and two scales, kept in fields and sent at each draw through uniform
 * locations looked up when the program is set.
 */
#include "framework/nodes/RKSpriteShaderColorHSL.h"

#include "engine/render/GLProgram.h"
#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderColorHSL* RKSpriteShaderColorHSL::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderColorHSL(), file);
}

const char* RKSpriteShaderColorHSL::getShaderFrag() { return rkshader_sprite_color_hsl_frag; }

void RKSpriteShaderColorHSL::setMaskColor(const engine::Color3B& color) {
    // For example, a channel of 51 becomes 0.2.
    _maskColor = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f};
}

void RKSpriteShaderColorHSL::onInitShaderEnded() {
    // The base class sets the sprite's program state before it runs this hook, so the program read
    // here is the one just set.
    const engine::GLProgram* program = getGLProgramState()->getGLProgram();
    _locations = {program->getUniformLocation("s_scale"), program->getUniformLocation("l_scale"),
                  program->getUniformLocation("c_mask")};
}

void RKSpriteShaderColorHSL::onDrawBindParameters(engine::GLProgramState* state) {
    state->setUniformFloat(_locations.saturationScale, _saturationScale);
    state->setUniformFloat(_locations.luminosityScale, _luminosityScale);
    state->setUniformVec3(_locations.maskColor, _maskColor);
}
