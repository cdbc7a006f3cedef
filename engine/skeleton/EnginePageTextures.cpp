/*
 * Supplies atlas page textures by path. loadTexture tries the lookup that does no loading, then
 * reads the image through the texture cache, and finally falls back to a shared placeholder so
 * that the page still has something to draw. releaseTexture covers the other end of a texture's
 * life by moving a worker's reference to the main thread.
 */
#include "engine/skeleton/EnginePageTextures.h"

#include "engine/core/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/skeleton/SlotTextureRegistry.h"
#include "engine/storage/FileUtils.h"

namespace engine {

const char* const EnginePageTextures::PLACEHOLDER_KEY = "engine/skeleton/missing-page-placeholder";

EnginePageTextures* EnginePageTextures::getInstance() {
    // Built on the first call, which C++ guards against concurrent callers, and not destroyed at
    // exit.
    static EnginePageTextures* instance = new EnginePageTextures();
    return instance;
}

PageTexture EnginePageTextures::answer(Texture2D* texture) {
    // An empty answer is how loadTexture learns that nothing was found.
    if (!texture) {
        return {};
    }
    return {RefPtr<Ref>(texture), texture->getPixelsWide(), texture->getPixelsHigh()};
}

PageTexture EnginePageTextures::findTexture(const std::string& path) {
    // The registry is asked with the path as given, before it is resolved to a full path.
    if (RefPtr<Texture2D> registered = SlotTextureRegistry::getInstance()->getTexture(path)) {
        return answer(registered.get());
    }
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    // A path that cannot be resolved is itself used as the cache key.
    return answer(TextureCache::getInstance()->findTexture(fullPath.empty() ? path : fullPath).get());
}

PageTexture EnginePageTextures::loadTexture(const std::string& path) {
    PageTexture found = findTexture(path);
    if (found.texture) {
        return found;
    }
    if (Texture2D* texture = TextureCache::getInstance()->addImage(path)) {
        return answer(texture);
    }
    Log::debugf("skeleton", "atlas page image missing, drawn as a placeholder: %s", path.c_str());
    return answer(placeholder());
}

Texture2D* EnginePageTextures::placeholder() {
    TextureCache* cache = TextureCache::getInstance();
    // Cached under its own key, so one texture serves all missing pages.
    if (Texture2D* texture = cache->getTextureForKey(PLACEHOLDER_KEY)) {
        return texture;
    }
    const unsigned char magenta[4] = {255, 0, 255, 255};
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    image->initWithRawData(magenta, 1, 1, true);
    return cache->addImage(image.get(), PLACEHOLDER_KEY);
}

void EnginePageTextures::releaseTexture(RefPtr<Ref> texture) {
    // On the main thread the reference can simply be dropped as the parameter goes away.
    if (!texture || GLState::isMainThread()) {
        return;
    }
    // Kept alive by the function until the main thread runs it.
    Scheduler::getInstance()->performFunctionInMainThread([held = std::move(texture)]() {});
}

} // namespace engine
