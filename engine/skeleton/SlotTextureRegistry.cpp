/*
 * Keeps one mutex-guarded map of names to textures for the whole process; a lookup hands out an
 * owning pointer, so its texture outlives a removal by another thread.
 */
#include "engine/skeleton/SlotTextureRegistry.h"

namespace engine {

SlotTextureRegistry* SlotTextureRegistry::getInstance() {
    // Built once, on first use, and never deleted, so it stays usable while other statics are
    // destroyed at exit.
    static SlotTextureRegistry* instance = new SlotTextureRegistry();
    return instance;
}

void SlotTextureRegistry::addTexture(const std::string& name, Texture2D* texture) {
    if (!texture) {
        return;
    }
    std::lock_guard lock(_mutex);
    _textures.emplace(name, texture);
}

RefPtr<Texture2D> SlotTextureRegistry::getTexture(const std::string& name) const {
    std::lock_guard lock(_mutex);
    auto found = _textures.find(name);
    return found == _textures.end() ? nullptr : found->second;
}

void SlotTextureRegistry::removeTexture(const std::string& name) {
    RefPtr<Texture2D> dropped; // released after the lock: no lock is held while a texture goes
    std::lock_guard lock(_mutex);
    auto found = _textures.find(name);
    if (found != _textures.end()) {
        dropped = std::move(found->second);
        _textures.erase(found);
    }
}

void SlotTextureRegistry::clear() {
    // Declared before the lock and so destroyed after it: the textures are released with the mutex
    // already free.
    std::map<std::string, RefPtr<Texture2D>> dropped;
    std::lock_guard lock(_mutex);
    dropped.swap(_textures);
}

} // namespace engine
