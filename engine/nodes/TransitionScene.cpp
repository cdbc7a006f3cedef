/*
 * Runs a timed change from one scene to another. begin() takes the outgoing scene and enters the
 * incoming one, update() turns passed time into progress, and visit() draws the scene which that
 * progress selects. end() then tears down the outgoing scene and the transition, and hands back
 * the incoming scene.
 */
#include "engine/nodes/TransitionScene.h"

#include "engine/core/Clock.h"

#include <algorithm>

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* inScene) {
    auto* transition = new TransitionScene();
    if (!transition->initWithDuration(duration, inScene)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (!inScene || !Scene::init()) {
        return false;
    }
    _duration = std::max(0.0f, duration);
    _inScene = inScene;
    return true;
}

void TransitionScene::begin(Scene* outScene) {
    _outScene = outScene;
    if (_outScene) {
        _outScene->onExitTransitionDidStart();
    }
    _inScene->onEnter();
    onEnter();
}

Scene* TransitionScene::end() {
    // The scenes are dropped last: their steps may release the last other references.
    RefPtr<Scene> out = std::move(_outScene);
    // Copied rather than moved, so _inScene stays set while onExit() and cleanup() run.
    RefPtr<Scene> in = _inScene;
    if (out) {
        out->onExit();
        out->cleanup();
    }
    onExit();
    cleanup();
    return in.get();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (_finished) {
        return;
    }
    _elapsedMicros += Clock::secondsToMicros(dt);
    const std::int64_t durationMicros = Clock::secondsToMicros(_duration);
    // A zero duration is done on the first update, so the division below never sees a zero
    // divisor. With 2 s set and 0.5 s passed, progress is 0.25.
    const bool done = _elapsedMicros >= durationMicros;
    onProgress(done ? 1.0f : static_cast<float>(_elapsedMicros) / static_cast<float>(durationMicros));
    if (done) {
        _finished = true;
        unscheduleUpdate();
    }
}

void TransitionScene::onProgress(float progress) { _showInScene = progress >= 1.0f; }

void TransitionScene::visit(Renderer* renderer, const Mat4& parentTransform, std::uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    Scene* shown = _showInScene ? _inScene.get() : _outScene.get();
    if (shown) {
        shown->visit(renderer, parentTransform, parentFlags);
    }
    Scene::visit(renderer, parentTransform, parentFlags);
}

} // namespace engine
