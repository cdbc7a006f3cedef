/*
 * Supplies the shader that overlays a mask on a sprite; the base class builds the program and
 * binds the mask.
 */
#include "framework/nodes/RKSpriteShaderOverlay.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderOverlay* RKSpriteShaderOverlay::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderOverlay(), file);
}

const char* RKSpriteShaderOverlay::getShaderFrag() { return rkshader_sprite_overlay_frag; }
