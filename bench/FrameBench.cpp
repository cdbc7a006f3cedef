// Time per frame with 2,000 nodes carrying 2,000 running actions and 500 timers: the scheduler tick
// alone (actions, then timers), and the director's whole frame (which also visits the scene).
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/GLView.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scheduler/Scheduler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace engine;

constexpr int kNodes = 2000;
constexpr int kTimers = 500;

// A mix of the actions a scene runs: moves, eased scales, fades and sequences, each repeating.
FiniteTimeAction* actionFor(int index) {
    // Lengths run from 0.2 s to 0.69 s (index 7 gives 0.27 s), so the actions finish and restart
    // on different frames rather than all at once.
    const float duration = 0.2f + 0.01f * static_cast<float>(index % 50);
    switch (index % 4) {
    case 0:
        // The two moves cancel out, so a node repeating them forever swings around its start
        // instead of drifting away.
        return Sequence::create(MoveBy::create(duration, Vec2{10, 0}), MoveBy::create(duration, Vec2{-10, 0}));
    case 1:
        return Sequence::create(EaseSineInOut::create(ScaleTo::create(duration, 1.2f)),
                                EaseSineInOut::create(ScaleTo::create(duration, 1.0f)));
    case 2:
        return Sequence::create(FadeTo::create(duration, 100), FadeTo::create(duration, 255), DelayTime::create(0.05f));
    default:
        return Spawn::create(RotateBy::create(duration, 90.0f), TintTo::create(duration, 200, 100, 50));
    }
}

// The timers keep a reference to timerRuns, so the caller's counter has to outlive the nodes. Only
// the first kTimers nodes get a timer, with intervals from 0 to 0.09 s.
void populate(Node& root, int& timerRuns) {
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        root.addChild(node);
        node->runAction(RepeatForever::create(actionFor(i)));
        if (i < kTimers) {
            const float interval = 0.01f * static_cast<float>(i % 10);
            node->schedule([&timerRuns](float) { ++timerRuns; }, interval, "timer" + std::to_string(i));
        }
    }
    // Empties the pool of what the building left in it, so that this cost stays out of the
    // caller's timed loop.
    AutoreleasePool::current().drain();
}

void BM_SchedulerTick(benchmark::State& state) {
    Scheduler::getInstance()->reset();
    ActionManager::getInstance();
    int timerRuns = 0;
    {
        RefPtr<Node> root(Node::create());
        // No director runs here, so the root is entered by hand, and is left and cleaned up by
        // hand after the loop.
        root->onEnter();
        populate(*root, timerRuns);
        long long tick = 0;
        for (auto _ : state) {
            ++tick;
            // Whole microseconds taken as the difference of two rounded totals: 16667, 16666,
            // 16667 and so on. Three ticks add up to exactly 50000, so rounding never accumulates
            // as it would with a constant step.
            Scheduler::getInstance()->tick(std::llround(tick * 1e6 / 60) - std::llround((tick - 1) * 1e6 / 60));
        }
        root->onExit();
        root->cleanup();
    }
    AutoreleasePool::current().drain();
    Scheduler::getInstance()->reset();
    state.counters["timer runs per frame"] =
        benchmark::Counter(static_cast<double>(timerRuns) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SchedulerTick)->Unit(benchmark::kMicrosecond);

void BM_DirectorFrame(benchmark::State& state) {
    // Without a context the director skips the visit and the drawing of the frame.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    std::shared_ptr<GLContext> context = HeadlessGLContext::create(768, 1363);
    if (!context) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Clock::useVirtual(true);
    Director* director = Director::getInstance();
    director->setOpenGLView(GLView::create(context, Size{768, 1363}));
    int timerRuns = 0;
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    // One untimed frame with the scene still empty, so the change to it is not part of the
    // measurement.
    director->mainLoopFixedStep();
    // The same load as in BM_SchedulerTick, so the gap between the two results is what the rest of
    // the frame costs.
    populate(*scene, timerRuns);
    for (auto _ : state) {
        director->mainLoopFixedStep();
    }
    // The scene goes while timerRuns is in scope, and the renderer while the local context still
    // exists.
    director->reset();
    AutoreleasePool::current().drain();
    Scheduler::getInstance()->reset();
    Renderer::destroyInstance();
    state.counters["timer runs per frame"] =
        benchmark::Counter(static_cast<double>(timerRuns) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DirectorFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
