#pragma once

#include "engine/skeleton/PageTextureSource.h"

namespace engine {

class Texture2D;

// Page textures from the engine: the slot texture registry first (by the exact page path), then the
// texture cache. Finding is safe on any thread; loading is for the main thread and gives a magenta
// placeholder, with a log line, for an image that cannot be read.
class EnginePageTextures : public PageTextureSource {
public:
    static EnginePageTextures* getInstance();

    PageTexture findTexture(const std::string& path) override;
    PageTexture loadTexture(const std::string& path) override;
    // Textures dropped on a worker are released on the main thread, where GL may delete them.
    void releaseTexture(RefPtr<Ref> texture) override;

    static const char* const PLACEHOLDER_KEY;

private:
    EnginePageTextures() = default;
    static PageTexture answer(Texture2D* texture);
    static Texture2D* placeholder();
};

} // namespace engine
