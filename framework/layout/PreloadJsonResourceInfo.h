#pragma once

#include "framework/layout/PreloadInfo.h"

#include <map>
#include <memory>
#include <set>
#include <string>

// What one request needs, as a worker found it: filled by the layout scans and the atlas page scan,
// then worked off on the main thread (images, nested layouts) and by a worker (skeletons).
struct PreloadJsonResourceInfo {
    explicit PreloadJsonResourceInfo(std::unique_ptr<PreloadInfo> request);

    // The request it answers; owned.
    std::unique_ptr<PreloadInfo> request;
    // Image files to load into the texture cache (bitmap-font and atlas page images among them).
    std::set<std::string> images;
    // Skeleton JSON path to atlas path; the first atlas given for a skeleton stays.
    std::map<std::string, std::string> skeletons;
    // Layout files to preload as requests of their own.
    std::set<std::string> nestedLayouts;
    // Set once the skeletons are built: the result then only waits for its callback.
    bool done = false;
};
