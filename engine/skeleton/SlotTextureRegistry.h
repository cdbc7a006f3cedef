#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <map>
#include <mutex>
#include <string>

namespace engine {

// Textures entered under a name, which atlas pages look up before the texture cache: a page whose
// path is entered here shows that texture. Written on the main thread; read from any thread. An entry
// keeps its texture alive until it is removed.
class SlotTextureRegistry {
public:
    static SlotTextureRegistry* getInstance();

    // A name already entered keeps its first texture.
    void addTexture(const std::string& name, Texture2D* texture);
    RefPtr<Texture2D> getTexture(const std::string& name) const;
    void removeTexture(const std::string& name);
    void clear();

private:
    SlotTextureRegistry() = default;

    mutable std::mutex _mutex;
    std::map<std::string, RefPtr<Texture2D>> _textures;
};

} // namespace engine
