/*
 * Moves each request through a pipeline between the main thread and two workers. A worker turns a
 * request into a result listing images, skeleton pairs and nested layouts; a main-thread timer
 * then takes results one at a time and loads their images. A result with skeletons makes a second
 * trip through the same queue, because its pages should find their images in the texture cache,
 * and comes back marked done. One mutex guards the request queue with the busy count and quit
 * flag, another the result queue; the batch fields and task count belong to the main thread and
 * have no lock.
 */
#include "framework/layout/RKLayerJsonPreload.h"

#include "engine/core/WeakPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/layout/RKSkeletonDataCache.h"

#include <algorithm>

namespace {

const char* const CHECK_TIMER_KEY = "onCheckPreloadTimer";
const char* const ALL_COMPLETED_KEY = "onAsyncLoadImageAllCompleted";

RKLayerJsonPreload* s_instance = nullptr;

} // namespace

const char* const RKLayerJsonPreload::START_NOTIFICATION = "AsyncPreloadStartNotification";
const char* const RKLayerJsonPreload::COMPLETE_NOTIFICATION = "AsyncPreloadCompleteNotification";

RKLayerJsonPreload* RKLayerJsonPreload::getInstance() {
    if (!s_instance) {
        s_instance = new RKLayerJsonPreload();
    }
    return s_instance;
}

void RKLayerJsonPreload::destroyInstance() {
    if (s_instance) {
        s_instance->release();
        s_instance = nullptr;
    }
}

// The threads start in the constructor body, after every member initializer has run, so a worker
// finds the mutexes, queues and flags ready.
RKLayerJsonPreload::RKLayerJsonPreload() {
    for (std::thread& worker : _workers) {
        worker = std::thread([this] { parseJsonThreadRun(); });
    }
}

// The flag is set under the mutex so that a worker between testing its wait condition and sleeping
// cannot miss the wake-up. Joining comes before the members go, since workers still use them, and
// the timers are removed because their lambdas hold a plain pointer to this object.
RKLayerJsonPreload::~RKLayerJsonPreload() {
    {
        std::lock_guard lock(_requestMutex);
        _quit = true;
    }
    _requestArrived.notify_all();
    for (std::thread& worker : _workers) {
        worker.join();
    }
    engine::Scheduler::getInstance()->unscheduleAllForTarget(this);
}

void RKLayerJsonPreload::asyncPreload(const std::string& path, void* userData, Callback callback) {
    queueRequest(std::make_unique<PreloadInfo>(path, std::string(), userData, std::move(callback)), true);
}

void RKLayerJsonPreload::asyncPreloadOsse(const std::string& jsonPath, const std::string& atlasPath, void* userData,
                                          Callback callback) {
    queueRequest(std::make_unique<PreloadInfo>(jsonPath, atlasPath, userData, std::move(callback)), true);
}

void RKLayerJsonPreload::asyncPreload(std::unique_ptr<PreloadInfo> request) {
    queueRequest(std::move(request), false);
}

// The start event goes out first, while the request is still owned here and before a worker can
// see it. Only the step from 0 to 1 tasks starts the check timer; later requests share it.
void RKLayerJsonPreload::queueRequest(std::unique_ptr<PreloadInfo> request, bool postsStart) {
    if (!request) {
        return;
    }
    if (postsStart) {
        engine::EventDispatcher::getInstance()->dispatchCustomEvent(START_NOTIFICATION, request->userData);
    }
    {
        std::lock_guard lock(_requestMutex);
        _requests.push_back(std::move(request));
    }
    _requestArrived.notify_one();
    if (_taskCount++ == 0) {
        engine::Scheduler::getInstance()->schedule([this](float elapsed) { onCheckPreloadTimer(elapsed); }, this,
                                                   0.0f, false, CHECK_TIMER_KEY);
    }
}

// ---- workers

void RKLayerJsonPreload::parseJsonThreadRun() {
    while (std::unique_ptr<PreloadInfo> request = takeRequest()) {
        // The result is pushed before the request counts as finished, so whoever waits for idle
        // workers finds it already queued.
        pushResult(process(std::move(request)));
        finishRequest();
    }
}

std::unique_ptr<PreloadJsonResourceInfo> RKLayerJsonPreload::process(std::unique_ptr<PreloadInfo> request) {
    // A request that already carries a result is on its second trip and only needs its skeletons
    // built. Otherwise an empty atlas path marks a layout request.
    if (request->result) {
        return buildSkeletons(std::move(request));
    }
    auto result = std::make_unique<PreloadJsonResourceInfo>(std::move(request));
    if (result->request->atlasPath.empty()) {
        parseJson(result.get());
    } else {
        parseOsseJson(result.get());
    }
    return result;
}

void RKLayerJsonPreload::finishRequest() {
    {
        std::lock_guard lock(_requestMutex);
        --_working;
    }
    _workersIdle.notify_all();
}

void RKLayerJsonPreload::waitUntilWorkersIdle() {
    // Reads the pointer directly, as getInstance would start the workers just to wait for them.
    RKLayerJsonPreload* preload = s_instance;
    if (!preload) {
        return;
    }
    std::unique_lock lock(preload->_requestMutex);
    preload->_workersIdle.wait(lock, [preload] {
        return preload->_quit || (preload->_requests.empty() && preload->_working == 0);
    });
}

std::unique_ptr<PreloadInfo> RKLayerJsonPreload::takeRequest() {
    std::unique_lock lock(_requestMutex);
    _requestArrived.wait(lock, [this] { return _quit || !_requests.empty(); });
    // Quitting wins over queued work, so requests still waiting are dropped. The null answer ends
    // the worker's loop.
    if (_quit) {
        return nullptr;
    }
    std::unique_ptr<PreloadInfo> request = std::move(_requests.front());
    _requests.pop_front();
    // Counted under the same lock as the removal; otherwise a waiter could see an empty queue and
    // no busy worker while this request is in hand.
    ++_working;
    return request;
}

std::unique_ptr<PreloadJsonResourceInfo> RKLayerJsonPreload::buildSkeletons(std::unique_ptr<PreloadInfo> request) {
    // The carried result still owns the original request, so the callback later gets that path and
    // user data, not the empty ones of the carrier.
    std::unique_ptr<PreloadJsonResourceInfo> result = std::move(request->result);
    // A skeleton that cannot be built is logged by the cache; the others are still built.
    for (const auto& [jsonPath, atlasPath] : result->skeletons) {
        RKSkeletonDataCache::getInstance()->addSkeletonData(jsonPath, atlasPath);
    }
    result->done = true;
    return result;
}

void RKLayerJsonPreload::pushResult(std::unique_ptr<PreloadJsonResourceInfo> result) {
    std::lock_guard lock(_resultMutex);
    _results.push_back(std::move(result));
}

void RKLayerJsonPreload::parseOsseJson(PreloadJsonResourceInfo* result) {
    const PreloadInfo& request = *result->request;
    parseAtlasFile(request.atlasPath, result);
    result->skeletons.emplace(request.path, request.atlasPath);
}

// ---- main thread

std::unique_ptr<PreloadJsonResourceInfo> RKLayerJsonPreload::takeResult() {
    std::lock_guard lock(_resultMutex);
    if (_results.empty()) {
        return nullptr;
    }
    std::unique_ptr<PreloadJsonResourceInfo> result = std::move(_results.front());
    _results.pop_front();
    return result;
}

void RKLayerJsonPreload::onCheckPreloadTimer(float) {
    // There is one current result and one image counter, so further results stay queued until the
    // running batch ends.
    if (_batchInProgress) {
        return;
    }
    std::unique_ptr<PreloadJsonResourceInfo> result = takeResult();
    if (!result) {
        return;
    }
    queueNestedLayouts(*result);
    if (result->done) {
        resolvePageTextures(*result);
        doCallback(std::move(result));
    } else {
        startImageBatch(std::move(result));
    }
    // Lowered last: nested layouts and requests made by a callback are counted first. A lone
    // parent with two nested layouts goes 1, 3, 2, and the timer keeps running.
    if (--_taskCount == 0) {
        engine::Scheduler::getInstance()->unschedule(CHECK_TIMER_KEY, this);
    }
}

// Each nested request carries the chain of layouts above it. If A nests B and B nests A, B's
// request carries A, and A is skipped when B's result arrives. Siblings are not in the chain, so a
// layout used under two parents is requested for both. Clearing the list keeps a second trip from
// queuing them again.
void RKLayerJsonPreload::queueNestedLayouts(PreloadJsonResourceInfo& result) {
    const PreloadInfo& parent = *result.request;
    std::vector<std::string> enclosing = parent.enclosingLayouts;
    enclosing.push_back(parent.path);
    for (const std::string& path : result.nestedLayouts) {
        if (std::find(enclosing.begin(), enclosing.end(), path) != enclosing.end()) {
            continue;
        }
        auto request = std::make_unique<PreloadInfo>(path, std::string(), nullptr, nullptr);
        request->enclosingLayouts = enclosing;
        queueRequest(std::move(request), true);
    }
    result.nestedLayouts.clear();
}

void RKLayerJsonPreload::startImageBatch(std::unique_ptr<PreloadJsonResourceInfo> result) {
    _imagesArrived = 0;
    _batchInProgress = true;
    _currentResult = std::move(result);
    if (_currentResult->images.empty()) {
        // With no images the count becomes 1, which is at least 0, so completion is scheduled the
        // same way as after a real batch.
        onAsyncLoadImageCallback();
        return;
    }
    // The answers come on later ticks, never inside addImageAsync; a preloader gone by then hears none.
    engine::WeakPtr<RKLayerJsonPreload> self(this);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (const std::string& image : _currentResult->images) {
        textures->addImageAsync(
            image,
            [self](engine::Texture2D*) {
                if (self) {
                    self->onAsyncLoadImageCallback();
                }
            },
            [self](const std::string&) {
                if (self) {
                    self->onAsyncLoadImageFailCallback();
                }
            });
    }
}

void RKLayerJsonPreload::onAsyncLoadImageCallback() {
    ++_imagesArrived;
    // With three images the third answer, loaded or failed, schedules the completion. The current
    // result is null between batches, and answers are then only counted.
    if (_currentResult && static_cast<std::size_t>(_imagesArrived) >= _currentResult->images.size()) {
        engine::Scheduler::getInstance()->scheduleOnce([this](float elapsed) { onAsyncLoadImageAllCompleted(elapsed); },
                                                       this, 0.0f, ALL_COMPLETED_KEY);
    }
}

void RKLayerJsonPreload::onAsyncLoadImageFailCallback() {
    // A picture that cannot be loaded must not hold the request up.
    onAsyncLoadImageCallback();
}

void RKLayerJsonPreload::onAsyncLoadImageAllCompleted(float) {
    // The slot and flag are freed before the callback runs or the second trip is queued, so the
    // next check can start another batch.
    std::unique_ptr<PreloadJsonResourceInfo> result = std::move(_currentResult);
    _batchInProgress = false;
    if (!result) {
        return;
    }
    if (result->skeletons.empty()) {
        doCallback(std::move(result));
        return;
    }
    auto building = std::make_unique<PreloadInfo>();
    building->result = std::move(result);
    asyncPreload(std::move(building));
}

void RKLayerJsonPreload::resolvePageTextures(const PreloadJsonResourceInfo& result) {
    RKSkeletonDataCache* cache = RKSkeletonDataCache::getInstance();
    for (const auto& entry : result.skeletons) {
        // A skeleton with no cache entry is passed over, and the request still completes.
        if (RKSkeletonData* holder = cache->getSkeletonData(entry.first)) {
            holder->getSkeletonData()->resolveMissingTextures();
        }
    }
}

void RKLayerJsonPreload::doCallback(std::unique_ptr<PreloadJsonResourceInfo> result) {
    // The reference points into the result, which this function owns until the event has been
    // sent. The callback runs before the event.
    const PreloadInfo& request = *result->request;
    if (request.callback) {
        request.callback(request.path, request.userData);
    }
    engine::EventDispatcher::getInstance()->dispatchCustomEvent(COMPLETE_NOTIFICATION, request.userData);
}
