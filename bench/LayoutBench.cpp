// Building the largest generated layout into its node tree, against reading and parsing its JSON alone:
// the ratio of the two is the reader's own cost. Pictures and skeletons are in their caches after the
// first build, as the background preloader leaves them before a scene is built. Preloading the same
// layout from empty caches (parsed on the workers, pictures decoded and uploaded, skeletons built) is
// timed until every preload it started has completed, as the loading scene waits for it.
#include "engine/core/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonDataCache.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// The generated layout with the longest file, relative to the pack; empty when there is none.
std::string largestLayout() {
    std::string largest;
    std::uintmax_t largestSize = 0;
    const std::filesystem::path pack(ASSET_PACK_DIR);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(pack, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".json" || it->file_size() <= largestSize) {
            continue;
        }
        auto document = RKLayerJson::readJsonFromFile(it->path().string());
        if (document && document->getItem("Content")) {
            largestSize = it->file_size();
            largest = std::filesystem::relative(it->path(), pack).string();
        }
    }
    return largest;
}

// The pack as the only resource folder and a GL context for the textures; null when there is no context.
std::unique_ptr<engine::HeadlessGLContext> prepare(benchmark::State& state, std::string* layout) {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    engine::FileUtils::getInstance()->setSearchPaths({std::string(ASSET_PACK_DIR) + "/"});
    *layout = largestLayout();
    if (layout->empty()) {
        state.SkipWithError("no generated layout");
        return nullptr;
    }
    std::unique_ptr<engine::HeadlessGLContext> context = engine::HeadlessGLContext::create(256, 256);
    if (!context) {
        state.SkipWithError("no GL context");
    }
    return context;
}

void finish() {
    engine::AutoreleasePool::current().drain();
    RKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    engine::TextureCache::destroyInstance();
    engine::Renderer::destroyInstance();
}

void ParseLayoutJson(benchmark::State& state) {
    std::string layout;
    auto context = prepare(state, &layout);
    if (!context) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(RKLayerJson::readJsonFromFile(layout));
    }
    state.SetLabel(layout);
    finish();
}

void BuildLayout(benchmark::State& state) {
    std::string layout;
    auto context = prepare(state, &layout);
    if (!context) {
        return;
    }
    if (!RKLayerJson::create(layout)) {
        state.SkipWithError("the layout does not read");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(RKLayerJson::create(layout));
        engine::AutoreleasePool::current().drain();
    }
    state.SetLabel(layout);
    finish();
}

void PreloadLayout(benchmark::State& state) {
    std::string layout;
    auto context = prepare(state, &layout);
    if (!context) {
        return;
    }
    int pending = 0;
    engine::EventDispatcher* events = engine::EventDispatcher::getInstance();
    events->addCustomEventListener(RKLayerJsonPreload::START_NOTIFICATION,
                                   [&pending](engine::EventCustom*) { ++pending; });
    events->addCustomEventListener(RKLayerJsonPreload::COMPLETE_NOTIFICATION,
                                   [&pending](engine::EventCustom*) { --pending; });
    RKLayerJsonPreload* preload = RKLayerJsonPreload::getInstance();
    engine::Scheduler* scheduler = engine::Scheduler::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        RKSkeletonDataCache::getInstance()->removeAllSkeletonData();
        engine::TextureCache::getInstance()->removeAllTextures();
        state.ResumeTiming();
        preload->asyncPreload(layout, nullptr, nullptr);
        while (pending > 0) {
            scheduler->tick(16667);
            std::this_thread::yield();
        }
    }
    state.SetLabel(layout);
    RKLayerJsonPreload::destroyInstance();
    events->removeCustomEventListeners(RKLayerJsonPreload::START_NOTIFICATION);
    events->removeCustomEventListeners(RKLayerJsonPreload::COMPLETE_NOTIFICATION);
    finish();
}

BENCHMARK(ParseLayoutJson)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(PreloadLayout)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
