/*
 * Switches the GL blend equation around the drawing of one sprite. The visit only queues work; the
 * GL calls happen when the renderer runs the two commands. Both callbacks read the blend mode at
 * that moment, so a mode set after the visit but before rendering already applies.
 */
#include "framework/nodes/RKSpriteBlendEquation.h"

#include "engine/core/RefPtr.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/Renderer.h"
#include "framework/nodes/RKCreate.h"

#include <GLES2/gl2.h>

RKSpriteBlendEquation* RKSpriteBlendEquation::create(const std::string& file) {
    return rkFinishCreate(new RKSpriteBlendEquation(),
                          [&](RKSpriteBlendEquation* s) { return s->initWithFile(file, true); });
}

void RKSpriteBlendEquation::onBeforeVisitScissor() {
    if (_blendMode == BLEND_SUBTRACT) {
        glBlendEquation(GL_FUNC_SUBTRACT);
    } else if (_blendMode == BLEND_REVERSE_SUBTRACT) {
        glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    }
}

void RKSpriteBlendEquation::onAfterVisitScissor() {
    // The renderer sets add only when a render begins.
    if (_blendMode != BLEND_ADD) {
        glBlendEquation(GL_FUNC_ADD);
    }
}

void RKSpriteBlendEquation::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                  std::uint32_t parentFlags) {
    if (!isVisible()) {
        return;
    }
    // The renderer keeps copies of the commands; their functions keep the sprite alive until they
    // have run.
    const engine::RefPtr<RKSpriteBlendEquation> self(this);
    engine::CustomCommand command;
    // Both commands carry the sprite's own global Z order, and the equation covers only what is
    // drawn between them. A child with a different global Z order is sorted outside the pair.
    command.init(getGlobalZOrder(), [self] { self->onBeforeVisitScissor(); });
    renderer->addCommand(&command);
    RKSprite::visit(renderer, parentTransform, parentFlags);
    command.init(getGlobalZOrder(), [self] { self->onAfterVisitScissor(); });
    renderer->addCommand(&command);
}
