/*
 * Passes each call on unchanged to the engine's own slot texture registry and keeps no state here,
 * so textures entered through this class and through the engine's registry share one set of names.
 */
#include "framework/layout/RKSlotTextureRegistry.h"

#include "engine/skeleton/SlotTextureRegistry.h"

void RKSlotTextureRegistry::_addSlotAttachmentTexture(const std::string& name, engine::Texture2D* texture) {
    engine::SlotTextureRegistry::getInstance()->addTexture(name, texture);
}

engine::RefPtr<engine::Texture2D> RKSlotTextureRegistry::_getSlotAttachmentTexture(const std::string& name) {
    return engine::SlotTextureRegistry::getInstance()->getTexture(name);
}

void RKSlotTextureRegistry::_removeSlotAttachmentTexture(const std::string& name) {
    engine::SlotTextureRegistry::getInstance()->removeTexture(name);
}

void RKSlotTextureRegistry::_clearSlotAttachmentTexture() {
    engine::SlotTextureRegistry::getInstance()->clear();
}
