#pragma once

#include "engine/core/Ref.h"
#include "framework/layout/PreloadInfo.h"
#include "framework/layout/PreloadJsonResourceInfo.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Gets what a layout (or a skeleton) needs into the caches before it is built on the main thread. Two
// workers parse layout and atlas files and build skeleton data; the main thread loads the images
// through the texture cache's asynchronous loading, queues nested layouts as requests of their own,
// runs the callbacks and posts the events. Workers never create GL objects.
//
// Every request queued with a path posts "AsyncPreloadStartNotification" and, once complete, exactly
// one "AsyncPreloadCompleteNotification", both with its user data; a nested layout's start comes before
// its parent's completion, so a listener counting both sees zero only when everything it saw is done.
// A layout that nests itself, directly or through others, is not preloaded again at the repeat.
// Everything but the worker steps is for the main thread.
class RKLayerJsonPreload : public engine::Ref {
public:
    using Callback = PreloadInfo::Callback;

    static const char* const START_NOTIFICATION;
    static const char* const COMPLETE_NOTIFICATION;

    // Main thread. The first call starts the two workers; the game never stops them.
    static RKLayerJsonPreload* getInstance();
    // Tests only: joins the workers and drops what is still pending, without callbacks or events.
    static void destroyInstance();
    ~RKLayerJsonPreload() override;
    // Main thread: once the workers have finished every request queued so far (their results then wait
    // for the next check), or at once when the preloader was never used. Scripted runs call it before
    // each frame, so that the frame a result arrives on depends on the input only.
    static void waitUntilWorkersIdle();

    // A layout request: posts the start event, then queues it.
    void asyncPreload(const std::string& path, void* userData, Callback callback);
    // A skeleton request (its atlas's page images, then the skeleton into the skeleton-data cache).
    void asyncPreloadOsse(const std::string& jsonPath, const std::string& atlasPath, void* userData,
                          Callback callback);
    // Queues a request that is already built; posts no event.
    void asyncPreload(std::unique_ptr<PreloadInfo> request);
    // Requests queued whose results the main thread has not taken yet.
    std::int32_t getTaskCount() const { return _taskCount; }

    // Adds the atlas's page images that exist to the result's images: the non-empty lines, ended by a
    // line feed, that directly follow an empty one, joined to the atlas's folder. Keeps no state.
    static bool parseAtlasFile(const std::string& atlasPath, PreloadJsonResourceInfo* result);
    // Worker steps: fill a result from its request's layout file, or from its skeleton pair.
    void parseJson(PreloadJsonResourceInfo* result);
    void parseOsseJson(PreloadJsonResourceInfo* result);

private:
    RKLayerJsonPreload();

    void queueRequest(std::unique_ptr<PreloadInfo> request, bool postsStart);
    void parseJsonThreadRun();
    std::unique_ptr<PreloadJsonResourceInfo> process(std::unique_ptr<PreloadInfo> request);
    void finishRequest();
    // Null once the preloader is shutting down.
    std::unique_ptr<PreloadInfo> takeRequest();
    std::unique_ptr<PreloadJsonResourceInfo> takeResult();
    void pushResult(std::unique_ptr<PreloadJsonResourceInfo> result);
    static std::unique_ptr<PreloadJsonResourceInfo> buildSkeletons(std::unique_ptr<PreloadInfo> request);

    void onCheckPreloadTimer(float elapsed);
    void queueNestedLayouts(PreloadJsonResourceInfo& result);
    void startImageBatch(std::unique_ptr<PreloadJsonResourceInfo> result);
    void onAsyncLoadImageCallback();
    void onAsyncLoadImageFailCallback();
    void onAsyncLoadImageAllCompleted(float elapsed);
    // Pages whose images were not in the texture cache when a worker built the skeleton get them here.
    static void resolvePageTextures(const PreloadJsonResourceInfo& result);
    void doCallback(std::unique_ptr<PreloadJsonResourceInfo> result);

    std::deque<std::unique_ptr<PreloadInfo>> _requests;
    std::deque<std::unique_ptr<PreloadJsonResourceInfo>> _results;
    std::mutex _requestMutex; // guards _requests, _working and _quit
    std::mutex _resultMutex;  // guards _results
    std::condition_variable _requestArrived;
    std::condition_variable _workersIdle;
    int _working = 0; // requests taken by a worker and not yet answered
    std::thread _workers[2];
    bool _quit = false;

    // Main-thread state.
    std::int32_t _taskCount = 0;
    bool _batchInProgress = false;
    std::int32_t _imagesArrived = 0;
    std::unique_ptr<PreloadJsonResourceInfo> _currentResult;
};
