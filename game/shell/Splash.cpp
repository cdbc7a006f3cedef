/*
 * Keeps the splash on screen while the next scene is built, then swaps to it. init stamps the
 * creation time, the finished entrance schedules the build, and the build schedules the swap for
 * whatever is left of SHOW_MS. _nextScene carries the built scene from one callback to the next
 * and keeps it alive during the wait.
 */
#include "game/shell/Splash.h"

#include "engine/app/Director.h"
#include "engine/nodes/Scene.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/P000.h"

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (Splash* splash = create()) {
        scene->addChild(splash);
    }
    return scene;
}

Splash* Splash::create() {
    return rkFinishCreate(new Splash(), [](Splash* splash) { return splash->init(); });
}

bool Splash::init() {
    if (!Layer::init()) {
        return false;
    }
    _createdAt = RKUtils::millisecond();
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    scheduleOnce([this](float elapsed) { onCreateNextScene(elapsed); }, 0, "Splash::onCreateNextScene");
}

void Splash::onCreateNextScene(float) {
    // Built here rather than through the registry: the home page needs no loading screen at start-up.
    _nextScene = P000::createScene(nullptr);
    // Time spent building counts towards the stay: created at 10000 and built by 11200, the splash
    // waits another 1.8 s; built at 13500, the rest is -500 and the swap follows at once.
    const std::int64_t remaining = _createdAt + SHOW_MS - RKUtils::millisecond();
    if (remaining <= 0) {
        onGotoNextScene(0);
        return;
    }
    scheduleOnce([this](float elapsed) { onGotoNextScene(elapsed); }, static_cast<float>(remaining) / 1000.0f,
                 "Splash::onGotoNextScene");
}

void Splash::onGotoNextScene(float) {
    engine::Director::getInstance()->replaceScene(_nextScene.get());
    RKUtils::callaction_void(SPLASH_DONE_ACTION, "");
    _nextScene = nullptr;
}
