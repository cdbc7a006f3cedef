/*
 * Makes a gray sprite by switching the framework's gray setting on after the image is loaded,
 * without the initialisation of RKSpriteShader.
 */
#include "framework/nodes/RKSpriteShaderGray.h"

#include "framework/nodes/RKCreate.h"
#include "framework/nodes/RKSpriteShader.h"
#include "framework/nodes/RKSpriteShaderSources.h"

RKSpriteShaderGray* RKSpriteShaderGray::create(const std::string& file) {
    return rkFinishCreate(new RKSpriteShaderGray(), [&](RKSpriteShaderGray* s) {
        // A failed load ends here, before onInit turns the sprite gray.
        if (!s->initWithFile(file, true)) {
            return false;
        }
        s->onInit();
        return true;
    });
}

engine::GLProgram* RKSpriteShaderGray::getShader() {
    return RKSpriteShader::addShader(PROGRAM_NAME, rkshader_sprite_gray_frag);
}

void RKSpriteShaderGray::onInit() { setGrayEnabled(true, true); }
