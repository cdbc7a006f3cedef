#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

#include <string>

namespace engine {

// A texture for an atlas page with its size in pixels. The texture is held as a plain Ref so that
// skeleton data can be read and tested without the renderer; the drawing side knows the real type.
struct PageTexture {
    RefPtr<Ref> texture;
    int width = 0;
    int height = 0;
};

// Where atlas pages get their textures from.
class PageTextureSource {
public:
    virtual ~PageTextureSource() = default;
    // Any thread: the texture already known under the page path, or an empty answer. Never creates one.
    virtual PageTexture findTexture(const std::string& path) = 0;
    // Main thread only: the texture for the page path, loaded when needed; a visible placeholder when the
    // image cannot be read, so an answer always has a texture.
    virtual PageTexture loadTexture(const std::string& path) = 0;
    // Called with each page texture when its atlas goes, on whichever thread drops the atlas; a source
    // whose textures must die on the main thread sends them there.
    virtual void releaseTexture(RefPtr<Ref> texture) { texture.reset(); }
};

} // namespace engine
