/*
 * Supplies the shader that gives a sprite its mask's saturation and keeps its own hue and
 * lightness.
 */
#include "framework/nodes/RKSpriteShaderSaturation.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderSaturation* RKSpriteShaderSaturation::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderSaturation(), file);
}

const char* RKSpriteShaderSaturation::getShaderFrag() { return rkshader_sprite_saturation_frag; }
