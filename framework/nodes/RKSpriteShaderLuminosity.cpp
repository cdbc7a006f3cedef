/*
 * Supplies the shader that gives a sprite its mask's lightness and keeps its own hue and
 * saturation.
 */
#include "framework/nodes/RKSpriteShaderLuminosity.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderLuminosity* RKSpriteShaderLuminosity::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderLuminosity(), file);
}

const char* RKSpriteShaderLuminosity::getShaderFrag() { return rkshader_sprite_luminosity_frag; }
