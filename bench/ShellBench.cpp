// The time from Loading::gotoScene to a scene's first frame (the map, the nursery): every frame of the change (both fades,
// the loading scene, the preload of the scene's layout, its creation and set-up) runs back to back on the
// virtual clock, so the fixed waits (0.8 s fades, the 0.1 s delay, the 500 ms minimum) cost only the
// frames drawn during them, not their length.
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/Clock.h"
#include "engine/nodes/Scene.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "game/dressup/p008/P008.h"
#include "game/dressup/p009/P009.h"
#include "game/scenes/mother/p001/P001.h"
#include "game/scenes/mother/p002/P002.h"
#include "game/scenes/mother/p004/P004.h"
#include "game/scenes/newborn/p005/P005.h"
#include "game/scenes/newborn/p007/P007.h"
#include "game/shell/GameApplication.h"
#include "game/shell/Loading.h"
#include "game/shell/P000.h"
#include "game/shell/P010.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

template <typename T>
bool isRunning() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return false;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<T*>(child)) {
            return true;
        }
    }
    return false;
}

// Frames until a T is running; the number of frames, or -1 after a minute of game time.
template <typename T>
int stepUntilRunning() {
    engine::Director* director = engine::Director::getInstance();
    for (int frame = 0; frame < 3600; ++frame) {
        if (isRunning<T>()) {
            return frame;
        }
        director->mainLoopFixedStep();
    }
    return -1;
}

// Launches the game to the home page, then measures Loading::gotoScene to the first frame of To, going
// back to Back (which must be running first) between the measured changes.
template <typename To, typename Back>
void measureSceneChange(benchmark::State& state, GameNumber to, GameNumber back) {
    setenv("EGL_PLATFORM", "surfaceless", 0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "shell-bench-data";
    std::filesystem::create_directories(data);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({std::string(ASSET_PACK_DIR) + "/"});
    files->setWritablePath(data.string() + "/");
    engine::UserDefault::getInstance()->reload();
    engine::Clock::useVirtual(true);

    std::shared_ptr<engine::GLContext> context = engine::HeadlessGLContext::create(384, 682);
    if (!context) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::create(context, engine::Size(384, 682)));
    GameApplication application;
    if (!application.launch() || stepUntilRunning<P000>() < 0) {
        state.SkipWithError("the home page did not come up");
        return;
    }
    if (!isRunning<Back>()) {
        Loading::gotoScene(back, nullptr, false);
        stepUntilRunning<Back>();
    }
    int frames = 0;
    for (auto _ : state) {
        Loading::gotoScene(to, nullptr, false);
        const int taken = stepUntilRunning<To>();
        director->mainLoopFixedStep(); // the scene's first frame
        state.PauseTiming();
        if (taken < 0) {
            state.SkipWithError("the scene did not come up");
            break;
        }
        frames += taken + 1;
        Loading::gotoScene(back, nullptr, false);
        stepUntilRunning<Back>();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    director->reset();
    std::filesystem::remove_all(data);
}

void BM_GotoSceneToMapFirstFrame(benchmark::State& state) {
    measureSceneChange<P010, P000>(state, Common::SCENE_MAP, Common::HOME_PAGE);
}
BENCHMARK(BM_GotoSceneToMapFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapToMotherCareFirstFrame(benchmark::State& state) {
    measureSceneChange<P001, P010>(state, P001::GAME_NUMBER, Common::SCENE_MAP);
}
BENCHMARK(BM_MapToMotherCareFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapToPrenatalCheckUpFirstFrame(benchmark::State& state) {
    measureSceneChange<P002, P010>(state, P002::NUMBER, Common::SCENE_MAP);
}
BENCHMARK(BM_MapToPrenatalCheckUpFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapToHospitalFirstFrame(benchmark::State& state) {
    measureSceneChange<P004, P010>(state, P004::NUMBER, Common::SCENE_MAP);
}
BENCHMARK(BM_MapToHospitalFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapToCheckUpFirstFrame(benchmark::State& state) {
    measureSceneChange<P005, P010>(state, P005::NUMBER, Common::SCENE_MAP);
}
BENCHMARK(BM_MapToCheckUpFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapToNurseryFirstFrame(benchmark::State& state) {
    measureSceneChange<P007, P010>(state, P007::NUMBER, Common::SCENE_MAP);
}
BENCHMARK(BM_MapToNurseryFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapToDressUpFirstFrame(benchmark::State& state) {
    measureSceneChange<P008, P010>(state, P008::NUMBER, Common::SCENE_MAP);
}
BENCHMARK(BM_MapToDressUpFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MapToStudioFirstFrame(benchmark::State& state) {
    measureSceneChange<P009, P010>(state, P009::NUMBER, Common::SCENE_MAP);
}
BENCHMARK(BM_MapToStudioFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
