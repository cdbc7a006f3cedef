/*
 * Keeps one map for the whole program, created on first use, and lends out plain pointers that the
 * caller must retain to outlive a removal.
 */
#include "engine/3d/Animation3DCache.h"

namespace engine {

Animation3DCache* Animation3DCache::getInstance() {
    static Animation3DCache cache;
    return &cache;
}

Animation3D* Animation3DCache::getAnimation(const std::string& key) const {
    auto found = _animations.find(key);
    return found == _animations.end() ? nullptr : found->second.get();
}

void Animation3DCache::addAnimation(const std::string& key, Animation3D* animation) { _animations[key] = animation; }

} // namespace engine
