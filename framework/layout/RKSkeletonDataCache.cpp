/*
 * Finds, builds and releases the shared skeletons. When addSkeletonData misses, it runs build with
 * no lock held, and enter then publishes the result or gives way to an entry that another thread
 * published meanwhile. The map stores raw pointers, and each stands for the one reference its
 * holder was born with, so code that takes an entry out owes exactly one release. The removal
 * methods collect entries under the mutex and release them after unlocking, because a release can
 * destroy a whole skeleton.
 */
#include "framework/layout/RKSkeletonDataCache.h"

#include "engine/core/Log.h"
#include "engine/render/GLState.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/skeleton/EnginePageTextures.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/layout/RKLayerJsonPreload.h"

#include <vector>

using engine::RefPtr;

namespace {

const char* const LOG_TAG = "RKUtils";

} // namespace

RKSkeletonDataCache* RKSkeletonDataCache::getInstance() {
    // Created once even when a worker and the main thread ask first at the same time; never destroyed.
    static RKSkeletonDataCache* instance = new RKSkeletonDataCache();
    return instance;
}

RKSkeletonDataCache::~RKSkeletonDataCache() {
    removeUnusedSkeletonData();
}

RKSkeletonData* RKSkeletonDataCache::getSkeletonData(const std::string& jsonPath) {
    std::lock_guard lock(_mutex);
    auto found = _entries.find(jsonPath);
    return found == _entries.end() ? nullptr : found->second;
}

// getSkeletonData has unlocked again by the time it returns; the mutex is not recursive, and enter
// locks it a second time. Two threads can therefore both miss and both build the same path, and
// both still return the same holder.
RKSkeletonData* RKSkeletonDataCache::addSkeletonData(const std::string& jsonPath, const std::string& atlasPath) {
    if (RKSkeletonData* cached = getSkeletonData(jsonPath)) {
        return cached;
    }
    RKSkeletonData* built = build(jsonPath, atlasPath);
    return built ? enter(jsonPath, built) : nullptr;
}

void RKSkeletonDataCache::addSkeletonDataAsync(const std::string& jsonPath, const std::string& atlasPath,
                                               void* userData, AsyncCallback callback) {
    // The atlas path is captured by value because the preloader hands back only the JSON path and
    // the user data, possibly long after this call has returned.
    RKLayerJsonPreload::getInstance()->asyncPreloadOsse(
        jsonPath, atlasPath, userData,
        [callback = std::move(callback), atlasPath](const std::string& path, void* data) {
            if (callback) {
                callback(path, atlasPath, data);
            }
        });
}

// The returned holder carries one reference that belongs to the caller, who must pass it to enter
// or release it.
RKSkeletonData* RKSkeletonDataCache::build(const std::string& jsonPath, const std::string& atlasPath) {
    // Workers must not create textures: their pages get them on the main thread later.
    auto lookup = engine::GLState::isMainThread() ? engine::Atlas::TextureLookup::Load
                                                  : engine::Atlas::TextureLookup::FindOnly;
    RefPtr<engine::Atlas> atlas =
        engine::Atlas::createFromFile(atlasPath, engine::EnginePageTextures::getInstance(), lookup);
    if (!atlas) {
        engine::Log::debugf(LOG_TAG, "create osse atlas failed: %s, %s", jsonPath.c_str(), atlasPath.c_str());
        return nullptr;
    }
    std::string error;
    RefPtr<engine::SkeletonData> data = engine::SkeletonJson::readFile(jsonPath, atlas, 1.0f, &error);
    // A message alone does not stop the build: it is logged, and only missing data makes the
    // result null.
    if (!error.empty()) {
        engine::Log::debugf(LOG_TAG, "create osse read skeleton data file error: %s, %s, %s", error.c_str(),
                            jsonPath.c_str(), atlasPath.c_str());
    }
    if (!data) {
        engine::Log::debugf(LOG_TAG, "create osse data failed: %s, %s", jsonPath.c_str(), atlasPath.c_str());
        return nullptr;
    }
    return new RKSkeletonData(std::move(data), std::move(atlas));
}

RKSkeletonData* RKSkeletonDataCache::enter(const std::string& jsonPath, RKSkeletonData* built) {
    RKSkeletonData* entry = nullptr;
    {
        std::lock_guard lock(_mutex);
        // emplace never overwrites. If threads A and B both built a path and A entered first, B
        // gets A's pointer back here, sees that it differs from its own, gives its own up and
        // returns A's.
        entry = _entries.emplace(jsonPath, built).first->second;
    }
    if (entry != built) {
        releaseOnMainThread(built);
    }
    return entry;
}

// Consumes the caller's reference, so the holder must not be used afterwards. The posted function
// has an empty body; its captured reference does the work when the function object is destroyed.
void RKSkeletonDataCache::releaseOnMainThread(RKSkeletonData* holder) {
    if (engine::GLState::isMainThread()) {
        holder->release();
        return;
    }
    // Nobody else has seen this holder; the main thread drops it with its page textures.
    engine::Scheduler::getInstance()->performFunctionInMainThread(
        [held = RefPtr<RKSkeletonData>::adopt(holder)]() {});
}

void RKSkeletonDataCache::removeSkeletonData(const std::string& jsonPath) {
    RKSkeletonData* removed = nullptr;
    {
        std::lock_guard lock(_mutex);
        auto found = _entries.find(jsonPath);
        if (found == _entries.end()) {
            return;
        }
        removed = found->second;
        _entries.erase(found);
    }
    removed->release();
}

void RKSkeletonDataCache::removeUnusedSkeletonData() {
    std::vector<RKSkeletonData*> removed;
    {
        std::lock_guard lock(_mutex);
        for (auto it = _entries.begin(); it != _entries.end();) {
            // Erasing already yields the next iterator, so only the other branch advances. With
            // counts 1, 3 and 1, the first and third entries leave the map and the second stays.
            if (it->second->isUnused()) {
                removed.push_back(it->second);
                it = _entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (RKSkeletonData* holder : removed) {
        holder->release();
    }
}

void RKSkeletonDataCache::removeAllSkeletonData() {
    std::map<std::string, RKSkeletonData*> removed;
    {
        std::lock_guard lock(_mutex);
        // Swapping empties the map in one short step under the lock. Holders that nodes still
        // retain outlive the loop below, but later lookups no longer find them.
        removed.swap(_entries);
    }
    for (auto& [path, holder] : removed) {
        holder->release();
    }
}
