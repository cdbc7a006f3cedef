/*
 * Supplies the shader that screens a sprite with its mask; the base class builds the program and
 * binds the mask.
 */
#include "framework/nodes/RKSpriteShaderScreen.h"

#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderScreen* RKSpriteShaderScreen::create(const std::string& file) {
    return createFromFile(new RKSpriteShaderScreen(), file);
}

const char* RKSpriteShaderScreen::getShaderFrag() { return rkshader_sprite_screen_frag; }
