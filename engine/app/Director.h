#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

#include <cstdint>
#include <functional>

namespace engine {

class GLView;
class Scene;
class TransitionScene;

// Runs the frame loop and the scenes. One frame of mainLoop: a requested scene change takes effect,
// queued input is dispatched (and the Java answers drained), the scheduler ticks, the running scene
// is visited and drawn, the autorelease pool is drained. Main thread only.
class Director {
public:
    enum class Projection { _2D };

    static constexpr const char* EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";

    static Director* getInstance();

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _view.get(); }

    // Both retain the scene at the call; the change takes effect at the start of the next frame,
    // and until then the running scene is the old one. A change requested while a transition runs
    // waits until the transition has ended.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The scene being run (a transition while one runs), or null.
    Scene* getRunningScene() const { return _runningScene.get(); }

    // One frame of dtMicros microseconds; the virtual clock (when in use) advances by dtMicros.
    void mainLoop(std::int64_t dtMicros);
    // One frame of the frame interval, rounded so that n frames last exactly n intervals.
    void mainLoopFixedStep();
    std::uint64_t getFrameCount() const { return _frameCount; }
    // CPU time of the last frame's scheduler tick and of its drawing (zero while the loop is stopped).
    struct FrameCpuTimes {
        std::int64_t updateMicros = 0;
        std::int64_t drawMicros = 0;
    };
    FrameCpuTimes getLastFrameCpuTimes() const { return _lastFrameCpuTimes; }

    // Stopped: no ticks and nothing drawn, input and Java answers still handled; the first dt after
    // a restart is 0.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }

    // In design units: the design resolution once a policy is set, the frame size before.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Re-applies the current viewport (the render target's inside a render-texture pass).
    void setViewport();
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    const Mat4& getProjectionMatrix() const { return _projectionMatrix; }
    // The view's design resolution changed: the stage size, viewport and projection follow.
    void onDesignResolutionChanged();

    // Drops cached data nothing uses (textures, sprite frames).
    void purgeCachedData();
    // The host ends the program after the frame in which this was asked.
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }

    // Host lifecycle calls. The application installs its handlers; coming back to the foreground
    // posts EVENT_COME_TO_FOREGROUND after the handler.
    void setLifecycleHandlers(std::function<void()> didEnterBackground, std::function<void()> willEnterForeground);
    void enterBackground();
    void enterForeground();

    // Runs at step 2 of every frame, after the input: the host's drain of the Java answer queue.
    void setJavaAnswerPump(std::function<void()> pump) { _javaAnswerPump = std::move(pump); }

    // Tests: exits and drops the scenes, the view and every setting.
    void reset();

private:
    Director() = default;

    void applySceneChange();
    void finishTransition(TransitionScene* transition);
    void startScene(Scene* scene);
    void setRunningScene(Scene* scene);
    void drawScene();

    RefPtr<GLView> _view;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    bool _animating = true;
    bool _nextDeltaZero = false;
    bool _endRequested = false;
    double _animationInterval = 1.0 / 60.0;
    std::uint64_t _frameCount = 0;
    FrameCpuTimes _lastFrameCpuTimes;
    std::uint64_t _fixedStepIndex = 0;
    Projection _projection = Projection::_2D;
    Mat4 _projectionMatrix;
    std::function<void()> _didEnterBackground;
    std::function<void()> _willEnterForeground;
    std::function<void()> _javaAnswerPump;
};

} // namespace engine
