/*
 * Runs frames and owns the scene being shown. replaceScene only stores a request, and
 * applySceneChange carries it out at the start of a later frame, so a scene is not torn down in
 * the middle of its own callbacks. A transition is itself the running scene until it finishes and
 * hands over to its incoming scene; touch and key dispatch is off in between. Sizes are read from
 * the view, which reports changes through onDesignResolutionChanged.
 */
#include "engine/app/Director.h"

#include "engine/app/GLView.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"

#include <GLES2/gl2.h>

#include <cmath>

namespace engine {

namespace {

// Gives null for a null scene as well as for an ordinary one, so callers need no check of their
// own.
TransitionScene* asTransition(Scene* scene) { return dynamic_cast<TransitionScene*>(scene); }

} // namespace

Director* Director::getInstance() {
    static auto* instance = new Director();
    return instance;
}

void Director::setOpenGLView(GLView* view) {
    // The view is stored first because the update reads its sizes through getWinSize. A null view
    // sets the stage size to zero and leaves the viewport and the projection matrix as they were.
    _view = view;
    onDesignResolutionChanged();
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    // Null is ignored, and a later request before the change replaces the earlier one.
    if (scene) {
        _nextScene = scene;
    }
}

void Director::applySceneChange() {
    if (TransitionScene* transition = asTransition(_runningScene.get())) {
        // Returning here leaves _nextScene in place. Once the transition is finished, the handover
        // and the waiting change both happen in the same frame.
        if (!transition->isFinished()) {
            return;
        }
        finishTransition(transition);
    }
    if (!_nextScene) {
        return;
    }
    // Taken out before the scene starts, so a replaceScene called from onEnter is a new request
    // for the next frame and is not lost.
    RefPtr<Scene> next = std::move(_nextScene);
    // Asking for the scene that already runs does not exit and re-enter it.
    if (next == _runningScene) {
        return;
    }
    startScene(next.get());
}

void Director::startScene(Scene* scene) {
    // Keeps the old scene alive after setRunningScene drops the director's reference to it.
    RefPtr<Scene> old = _runningScene;
    if (TransitionScene* transition = asTransition(scene)) {
        // Fingers down now belong to the old scene: they are cancelled, and input waits for the end.
        if (_view) {
            _view->cancelAllTouches();
        }
        // Must follow the cancel above, which still has to reach the old scene's listeners.
        EventDispatcher::getInstance()->setTouchAndKeyDispatchEnabled(false);
        setRunningScene(transition);
        transition->begin(old.get());
        return;
    }
    if (old) {
        // The old scene is exited and cleaned up completely before the new one enters.
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // Set before onEnter, so that getRunningScene already answers the new scene there.
    setRunningScene(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::finishTransition(TransitionScene* transition) {
    // The director's reference may be the last one, and setRunningScene drops it; this one lasts
    // until the function returns.
    RefPtr<TransitionScene> keep(transition);
    RefPtr<Scene> in(transition->end());
    setRunningScene(in.get());
    EventDispatcher::getInstance()->setTouchAndKeyDispatchEnabled(true);
    in->onEnterTransitionDidFinish();
}

void Director::setRunningScene(Scene* scene) {
    _runningScene = scene;
    EventDispatcher::getInstance()->setRunningScene(scene);
}

// ---------------------------------------------------------------------------------------------
// The frame

void Director::mainLoop(std::int64_t dtMicros) {
    // The virtual clock moves first, so the whole frame sees the new time.
    if (Clock::isVirtual()) {
        Clock::advance(dtMicros);
    }
    ++_frameCount;
    if (_animating) {
        applySceneChange();
    }
    if (_view) {
        _view->dispatchQueuedInput();
    }
    if (_javaAnswerPump) {
        _javaAnswerPump();
    }
    _lastFrameCpuTimes = {};
    if (_animating) {
        std::int64_t start = Clock::threadCpuMicros();
        // Only the scheduler gets the zero delta; a virtual clock has already advanced by the full
        // dtMicros. The flag is cleared here and not in stopped frames, so it waits for the first
        // real tick.
        Scheduler::getInstance()->tick(_nextDeltaZero ? 0 : dtMicros);
        _nextDeltaZero = false;
        std::int64_t ticked = Clock::threadCpuMicros();
        drawScene();
        _lastFrameCpuTimes = {ticked - start, Clock::threadCpuMicros() - ticked};
    }
    // Drained last, so that objects autoreleased during the frame live through its drawing.
    AutoreleasePool::current().drain();
}

void Director::mainLoopFixedStep() {
    // The running index lets whole microseconds add up without drift: an interval of 1/60 s is
    // 16666.67, yet 60 frames last 1000000.
    mainLoop(Clock::fixedStepMicros(_fixedStepIndex++, _animationInterval));
}

void Director::drawScene() {
    if (!_view || !_view->getContext() || !_runningScene) {
        return;
    }
    Renderer* renderer = Renderer::getInstance();
    renderer->applyViewport();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    renderer->loadMatrix(MatrixStackType::PROJECTION, _projectionMatrix);
    renderer->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    _runningScene->visit(renderer, Mat4::identity(), 0);
    renderer->render();
    _view->swapBuffers();
}

void Director::stopAnimation() { _animating = false; }

void Director::startAnimation() {
    // Starting a loop that already runs must not zero its next delta.
    if (!_animating) {
        _animating = true;
        _nextDeltaZero = true;
    }
}

void Director::setAnimationInterval(double seconds) {
    // Zero, negative values and NaN all fail this test and leave the interval unchanged.
    if (seconds > 0) {
        _animationInterval = seconds;
    }
}

// ---------------------------------------------------------------------------------------------
// Sizes, viewport and projection

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size::ZERO; }

Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }

Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2::ZERO; }

void Director::onDesignResolutionChanged() {
    Scene::setStageSize(getWinSize());
    if (_view) {
        const Rect& area = _view->getViewPortRect();
        // The design area may reach past the frame, so the origin can be negative. lround takes
        // the nearest pixel where a cast would cut towards zero: -66.67 becomes -67.
        PixelRect viewport{static_cast<GLint>(std::lround(area.origin.x)), static_cast<GLint>(std::lround(area.origin.y)),
                           static_cast<GLsizei>(std::lround(area.size.width)),
                           static_cast<GLsizei>(std::lround(area.size.height))};
        Renderer::getInstance()->setDefaultViewport(viewport);
    }
    // Setting the same projection again rebuilds the matrix for the new size.
    setProjection(_projection);
}

void Director::setViewport() {
    if (_view && _view->getContext()) {
        Renderer::getInstance()->applyViewport();
    }
}

void Director::setProjection(Projection projection) {
    _projection = projection;
    Size size = getWinSize();
    // An empty size has no usable projection, so the last matrix is kept.
    if (size.width > 0 && size.height > 0) {
        _projectionMatrix = Scene::projection2D(size);
    }
}

// ---------------------------------------------------------------------------------------------
// Caches, lifecycle

void Director::purgeCachedData() {
    // Frames go first, since a cached frame that holds its texture would keep that texture in use.
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    TextureCache::getInstance()->removeUnusedTextures();
}

void Director::setLifecycleHandlers(std::function<void()> didEnterBackground,
                                    std::function<void()> willEnterForeground) {
    _didEnterBackground = std::move(didEnterBackground);
    _willEnterForeground = std::move(willEnterForeground);
}

void Director::enterBackground() {
    if (_didEnterBackground) {
        _didEnterBackground();
    }
}

void Director::enterForeground() {
    if (_willEnterForeground) {
        _willEnterForeground();
    }
    EventDispatcher::getInstance()->dispatchCustomEvent(EVENT_COME_TO_FOREGROUND);
}

void Director::reset() {
    RefPtr<Scene> running = std::move(_runningScene);
    _nextScene = nullptr;
    if (TransitionScene* transition = asTransition(running.get())) {
        // A transition cut short is ended first, and the incoming scene it hands back is the one
        // exited below.
        if (transition->isRunning()) {
            running = transition->end();
        }
    }
    if (running && running->isRunning()) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    running = nullptr;
    EventDispatcher::getInstance()->setRunningScene(nullptr);
    // A transition that was cut short never reached finishTransition, so dispatch has to be
    // switched on here.
    EventDispatcher::getInstance()->setTouchAndKeyDispatchEnabled(true);
    _view = nullptr;
    _animating = true;
    _nextDeltaZero = false;
    _endRequested = false;
    _animationInterval = 1.0 / 60.0;
    _frameCount = 0;
    _fixedStepIndex = 0;
    _projection = Projection::_2D;
    _projectionMatrix = Mat4{};
    _didEnterBackground = nullptr;
    _willEnterForeground = nullptr;
    _javaAnswerPump = nullptr;
    Scene::setStageSize(Size::ZERO);
}

} // namespace engine
