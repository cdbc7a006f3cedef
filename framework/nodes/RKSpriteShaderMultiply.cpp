/*
 * Supplies the shader that multiplies a sprite by its mask; the base class builds the program and
 * binds the mask.
 */
#include "framework/nodes/RKSpriteShaderMultiply.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderMultiply* RKSpriteShaderMultiply::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderMultiply(), file);
}

const char* RKSpriteShaderMultiply::getShaderFrag() { return rkshader_sprite_multiply_frag; }
