#pragma once

#include "framework/layout/RKSkeletonData.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

// The process-wide map from skeleton JSON path to built skeleton. The preloader's workers add entries
// while the main thread looks them up and releases them, so the map is guarded by one mutex, held only
// for the map operation itself: never while files are read, data is built or a holder is disposed.
//
// Paths are compared exactly as given. Only the main thread changes the count of a holder in the map.
class RKSkeletonDataCache {
public:
    using AsyncCallback =
        std::function<void(const std::string& jsonPath, const std::string& atlasPath, void* userData)>;

    static RKSkeletonDataCache* getInstance();
    virtual ~RKSkeletonDataCache();

    // The cached entry, or null; counts are not changed.
    RKSkeletonData* getSkeletonData(const std::string& jsonPath);
    // The cached entry for the JSON path (whatever atlas it was built from), or a new one built from the
    // two files; null, with log lines, when either cannot be read. Safe on worker threads, where page
    // textures are only looked up; the main thread loads the missing ones when a node is built over it.
    RKSkeletonData* addSkeletonData(const std::string& jsonPath, const std::string& atlasPath);
    // Main thread: has the background preloader load the atlas's pages and build the skeleton into this
    // cache, then calls back on the main thread (an empty callback is never called). The request posts
    // the preloader's start and completion events with the user data.
    void addSkeletonDataAsync(const std::string& jsonPath, const std::string& atlasPath, void* userData,
                              AsyncCallback callback);
    // Drops the cache's reference; a node that still holds the entry keeps it alive.
    void removeSkeletonData(const std::string& jsonPath);
    // Drops every entry that only the cache holds.
    void removeUnusedSkeletonData();
    void removeAllSkeletonData();

private:
    RKSkeletonDataCache() = default;
    static RKSkeletonData* build(const std::string& jsonPath, const std::string& atlasPath);
    // Keeps the first entry of a path that two threads built at once; the later one is released.
    RKSkeletonData* enter(const std::string& jsonPath, RKSkeletonData* built);
    static void releaseOnMainThread(RKSkeletonData* holder);

    std::mutex _mutex;
    std::map<std::string, RKSkeletonData*> _entries;
};
