// Sprite frame plists, with a picture of the pack as their texture.
#include "engine/core/AutoreleasePool.h"
#include "engine/render/SpriteFrameCache.h"
#include "fuzz/support/FuzzDirector.h"
#include "fuzz/support/FuzzFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzDirector::prepare();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(fuzz::FuzzFiles::write("frames.plist", data, size), "base/none.png");
    cache->removeSpriteFrames();
    engine::AutoreleasePool::current().drain(); // as the frame loop does: the frames made are released
    return 0;
}
