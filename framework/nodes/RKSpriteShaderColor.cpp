/*
 * Supplies the shader that colours a sprite from its mask; the base class builds the program and
 * binds the mask.
 */
#include "framework/nodes/RKSpriteShaderColor.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderColor* RKSpriteShaderColor::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderColor(), file);
}

const char* RKSpriteShaderColor::getShaderFrag() { return rkshader_sprite_color_frag; }
