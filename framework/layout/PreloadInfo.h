#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PreloadJsonResourceInfo;

// One preload request: made on the main thread, parsed on a worker, completed on the main thread.
// It is touched by one thread at a time; the preloader's queues hand it over.
struct PreloadInfo {
    using Callback = std::function<void(const std::string& path, void* userData)>;

    PreloadInfo();
    PreloadInfo(std::string path, std::string atlasPath, void* userData, Callback callback);
    ~PreloadInfo();

    // The layout, or the skeleton JSON of a skeleton request; empty in a skeleton-building request.
    std::string path;
    // Set only in a skeleton request: an empty atlas path marks a layout request.
    std::string atlasPath;
    // Not owned: handed back to the callback and carried by the start and completion events.
    void* userData = nullptr;
    // Called on the main thread when the request is complete; may be empty.
    Callback callback;
    // Set only in a skeleton-building request: the result whose skeletons are to be built.
    std::unique_ptr<PreloadJsonResourceInfo> result;
    // The layouts that nest this one, outermost first: a layout that nests itself, directly or through
    // others, is not preloaded again.
    std::vector<std::string> enclosingLayouts;
};
