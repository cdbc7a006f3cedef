#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <string>

// Textures entered under a name, looked up before the texture cache whenever an atlas page gets its
// texture: a page whose path is entered here shows that texture, which is how a texture rather than a
// file is shown in a slot. The registry is locked, so the preloader's workers may read it while the
// main thread writes; an entry keeps its texture alive until it is removed.
class RKSlotTextureRegistry {
public:
    RKSlotTextureRegistry() = delete;

    // A name already entered keeps its first texture.
    static void _addSlotAttachmentTexture(const std::string& name, engine::Texture2D* texture);
    // Null when the name is not entered.
    static engine::RefPtr<engine::Texture2D> _getSlotAttachmentTexture(const std::string& name);
    static void _removeSlotAttachmentTexture(const std::string& name);
    static void _clearSlotAttachmentTexture();
};
