/*
 * Looks an animation up in the cache first and reads the model file only on a miss, then stores
 * what it found for the next call.
 */
#include "engine/3d/Animation3D.h"

#include "engine/3d/Animation3DCache.h"
#include "engine/3d/ModelReader.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>

namespace engine {

namespace {

const ModelData::Animation* findAnimation(const ModelData& model, const std::string& name) {
    if (name.empty()) {
        return model.animations.empty() ? nullptr : &model.animations.front();
    }
    auto found = std::find_if(model.animations.begin(), model.animations.end(),
                              [&](const ModelData::Animation& animation) { return animation.name == name; });
    return found == model.animations.end() ? nullptr : &*found;
}

} // namespace

Animation3D* Animation3D::create(const std::string& file, const std::string& name) {
    // The name goes into the key as given, so asking with an empty name and asking with the first
    // animation's own name make two entries.
    std::string key = Animation3DCache::keyOf(FileUtils::getInstance()->fullPathForFilename(file), name);
    if (Animation3D* cached = Animation3DCache::getInstance()->getAnimation(key)) {
        return cached;
    }
    std::optional<ModelData> model = ModelReader::readFile(file);
    const ModelData::Animation* found = model ? findAnimation(*model, name) : nullptr;
    if (!found) {
        // A file that could not be read has been logged by readFile already, so only a missing
        // name is logged here.
        if (model) {
            Log::debug("Animation3D::create", file + ": no animation named \"" + name + "\"");
        }
        return nullptr;
    }
    auto* animation = new Animation3D(found->name, found->duration);
    animation->autorelease();
    // The cache retains the animation, which keeps it alive after the autorelease pool lets go.
    Animation3DCache::getInstance()->addAnimation(key, animation);
    return animation;
}

} // namespace engine
