/*
 * Supplies the shader that gives a sprite its mask's hue and keeps its own saturation and
 * lightness.
 */
#include "framework/nodes/RKSpriteShaderHue.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderHue* RKSpriteShaderHue::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderHue(), file);
}

const char* RKSpriteShaderHue::getShaderFrag() { return rkshader_sprite_hue_frag; }
