/*
 * Feeds the mosaic shader a block size, checked by its setter, and the texture's size at each
 * draw.
 */
#include "framework/nodes/RKSpriteShaderMosaic.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderMosaic* RKSpriteShaderMosaic::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderMosaic(), file);
}

engine::GLProgram* RKSpriteShaderMosaic::getShader() { return addShader(PROGRAM_NAME, rkshader_sprite_mosaic_frag); }

const char* RKSpriteShaderMosaic::getShaderFrag() { return rkshader_sprite_mosaic_frag; }

void RKSpriteShaderMosaic::setMosaic(float mosaic) {
    // At 0 the shader's loops would read nothing and divide by a count of 0.
    if (mosaic > 0.0f && mosaic <= MAX_MOSAIC) {
        _mosaic = mosaic;
    }
}

void RKSpriteShaderMosaic::onInitShaderEnded() { _mosaic = DEFAULT_MOSAIC; }

void RKSpriteShaderMosaic::onDrawBindParameters(engine::GLProgramState* state) {
    // The size itself, not its inverse as in the blur: the shader divides texel offsets by it.
    state->setUniformVec2("resolution", texturePixelSize());
    state->setUniformFloat("mosaic", _mosaic);
}
