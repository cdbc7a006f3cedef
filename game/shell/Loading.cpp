/*
 * Moves the game from one scene to another through an intermediate loading scene. gotoScene checks
 * the request and fades to a new loading layer; once that fade is over, the layer waits briefly,
 * frees caches, runs the target's preload function and builds the target scene. Preload events
 * from the dispatcher drive a counter that decides when building may start. The change and
 * advertising state is static because it has to outlast each single loading layer.
 */
#include "game/shell/Loading.h"

#include "engine/app/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TransitionFade.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonDataCache.h"
#include "framework/nodes/RKCreate.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/PLoader.h"

using engine::Vec2;

bool Loading::s_isShowAds = false;
int Loading::s_loadingAdsVideoCount = 0;
bool Loading::s_changing = false;

namespace {


// Both legs of a change pass through here, into the loading scene and out of it. While the fade
// runs, the transition itself is the running scene, which is what the cast in isChangingScene
// detects.
void replaceWithFade(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(Loading::FADE_DURATION, scene, engine::Color3B::BLACK));
}

} // namespace

// ---- the change

bool Loading::gotoScene(GameNumber next, void* data, bool showAds) {
    if (isChangingScene()) {
        RKLog::line("gotoScene", "refused during a scene change, scene " + std::to_string(next));
        return false;
    }
    // Tested before anything is altered, so an unknown number leaves the current scene, its sounds
    // and the ads flag untouched.
    if (!PLoader::getLoader(next)) {
        RKLog::line("gotoScene", "no scene registered for " + std::to_string(next));
        return false;
    }
    s_isShowAds = showAds;
    // Also drops the sound controller's pending starts, so no voice line of the old scene starts later.
    Common::sound.stopAllEffect();
    Loading* loading = create(next, data, PHASE_FULL);
    if (!loading) {
        return false;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(loading);
    // Set once the layer exists, so a failed creation does not block later changes. Between the
    // two fades the running scene is no transition, and this flag alone keeps further requests
    // out.
    s_changing = true;
    replaceWithFade(scene);
    return true;
}

engine::Scene* Loading::createNextScene(GameNumber next, void* data) {
    PLoader* loader = PLoader::getLoader(next);
    if (!loader || !loader->getCreateSceneSelector()) {
        return nullptr;
    }
    return loader->getCreateSceneSelector()(data);
}

bool Loading::isChangingScene() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // The cast also catches transitions started without gotoScene. With no running scene the cast
    // of null gives null, so the flag decides.
    return s_changing || dynamic_cast<engine::TransitionScene*>(running) != nullptr;
}

void Loading::endSceneChange() { s_changing = false; }

void Loading::resetState() {
    s_isShowAds = false;
    s_loadingAdsVideoCount = 0;
    s_changing = false;
}

// ---- the loading layer

Loading* Loading::create(GameNumber next, void* data, Phase phase) {
    return rkFinishCreate(new Loading(), [&](Loading* loading) { return loading->init(next, data, phase); });
}

bool Loading::init(GameNumber next, void* data, Phase phase) {
    if (!RKLayer::init()) {
        return false;
    }
    _next = next;
    _data = data;
    _phase = phase;
    _startTime = 0;

    // Nothing below the loading screen can be touched.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect(engine::Rect(0, 0, window.width, window.height), false);

    _layout = RKLayerJson::create(LAYOUT_FILE);
    // A missing layout still counts as success: the layer goes on without a picture and the change
    // can complete. _layout stays null in that case.
    if (!_layout) {
        RKLog::line("Loading::init", "cannot read game/json/loading.json");
        return true;
    }
    _layout->setIgnoreAnchorPointForPosition(false);
    // Wide screens get the layout in the middle over a white layer, which lies at z order 1
    // beneath the layout's 2. Otherwise the layout stands on the bottom edge: in a window 1000
    // wide its bottom centre is at (500, 0).
    if (Common::isWideScreenDevice()) {
        _layout->setAnchorPoint(Vec2(0.5f, 0.5f));
        _layout->setPosition(Vec2(window.width / 2, window.height / 2));
        addChild(engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, window.width, window.height), 1);
    } else {
        _layout->setAnchorPoint(Vec2(0.5f, 0));
        _layout->setPosition(Vec2(window.width / 2, 0));
    }
    addChild(_layout, LAYOUT_Z_ORDER);
    return true;
}

// This hook and onExit are final and forward to virtual methods, so a subclass overrides
// onSceneShown or onSceneExit and must call the version here to keep the RKLayer handling.
void Loading::onEnterTransitionDidFinish() { onSceneShown(); }

void Loading::onExit() { onSceneExit(); }

void Loading::onSceneShown() {
    RKLayer::onEnterTransitionDidFinish();
    if (s_isShowAds) {
        askInterstitial();
    }
    // Taken after the fade in, so the 0.8 s fade does not count towards the minimum display time,
    // while the 0.1 s work delay does.
    _startTime = RKUtils::millisecond();
    runActionDelay(WORK_DELAY, [this] {
        // Releasing comes first so that the purge cannot drop what the preload brings in. If
        // nothing is left to wait for, loadNextSceneResources builds the next scene before the
        // sounds are loaded.
        releaseResources();
        loadNextSceneResources();
        loadNextSceneSound();
    });
}

void Loading::onSceneExit() {
    RKLayer::onExit();
    removePreloadListeners();
}

void Loading::askInterstitial() {
    // On the way to the map with ads, the first and second entries show the cross interstitial;
    // the third brings the counter to 3, resets it to 0 and asks for the full one. Other targets
    // never touch the counter.
    if (_next == Common::SCENE_MAP) {
        if (++s_loadingAdsVideoCount >= MAP_ENTRIES_PER_FULL_INTERSTITIAL) {
            s_loadingAdsVideoCount = 0;
            Common::showChartBoost(false, false, static_cast<RKChartboostLocation>(0));
            RKLog::line("Loading::onSceneShown", "full interstitial on the way to the map");
        } else {
            RKUtils::showKovaraCrossInterstitial();
        }
    } else if (RKUtils::getPlatformStoreName() != "GOOGLE_PLAY") {
        RKUtils::showKovaraCrossInterstitial();
    }
}

void Loading::releaseResources() {
    RKLog::line("releaseResources", "------------- LOADING: release unused resources. ------------- ");
    RKSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    RKUtils::releaseLastScreenShot();
    engine::Director::getInstance()->purgeCachedData();
    if (RKUtils::isIosLowPerformanceDevice()) {
        Common::sound.clearAll();
    }
}

// ---- preloading and the next scene

void Loading::loadNextSceneResources() {
    PLoader* loader = PLoader::getLoader(_next);
    if (loader && loader->getAsyncLoadSceneSelector()) {
        _pendingCount = 0;
        // The listeners must be in place before the preload function runs, because starts
        // announced during that call are the ones tested just below.
        registerPreloadListeners();
        loader->getAsyncLoadSceneSelector()();
        // Only this scene's own requests count: another request in flight does not hold it up.
        if (_pendingCount > 0) {
            return;
        }
    }
    createAndShowNextScene();
}

void Loading::registerPreloadListeners() {
    // A second pair of listeners would count every start twice, and the count would be wrong from
    // then on.
    if (_startListener) {
        return;
    }
    engine::EventDispatcher* dispatcher = engine::EventDispatcher::getInstance();
    // The dispatcher holds the callbacks, so they carry a weak pointer and do nothing once the
    // layer is gone.
    engine::WeakPtr<Loading> self(this);
    _startListener = dispatcher->addCustomEventListener(RKLayerJsonPreload::START_NOTIFICATION, [self](engine::EventCustom*) {
        if (Loading* loading = self.get()) {
            ++loading->_pendingCount;
        }
    });
    _completeListener =
        dispatcher->addCustomEventListener(RKLayerJsonPreload::COMPLETE_NOTIFICATION, [self](engine::EventCustom*) {
            if (Loading* loading = self.get()) {
                loading->onPreloadCompleted();
            }
        });
}

void Loading::removePreloadListeners() {
    engine::EventDispatcher* dispatcher = engine::EventDispatcher::getInstance();
    if (_startListener) {
        dispatcher->removeEventListener(_startListener.get());
        _startListener = nullptr;
    }
    if (_completeListener) {
        dispatcher->removeEventListener(_completeListener.get());
        _completeListener = nullptr;
    }
}

void Loading::onPreloadCompleted() {
    // A completion this layer did not count (the count would drop below zero) creates nothing.
    if (_pendingCount <= 0) {
        return;
    }
    // With two starts counted, the first completion leaves 1 and the second reaches 0 and builds
    // the scene.
    if (--_pendingCount == 0) {
        createAndShowNextScene();
    }
}

void Loading::loadNextSceneSound() {
    Common::loadCommonEffect();
    // Scene 1 loads its own sounds as it plays.
    if (_next != 1) {
        Common::loadGroupEffect(Common::getGameName(_next));
    }
}

void Loading::createAndShowNextScene() {
    if (_nextSceneCreated) {
        return;
    }
    // Set before the scene is built, so a completion arriving during the building, or the direct
    // call in loadNextSceneResources, cannot build a second one.
    _nextSceneCreated = true;
    engine::Scene* scene = createNextScene(_next, _data);
    if (!scene) {
        RKLog::line("createAndShowNextScene", "no scene was made for " + std::to_string(_next));
        // No entrance will follow to end the change, so without this gotoScene would keep
        // refusing.
        endSceneChange();
        return;
    }
    // The reference keeps the scene alive during the wait, when it has no parent and is not
    // running yet.
    _nextScene = scene;
    const std::int64_t elapsed = RKUtils::millisecond() - _startTime;
    if (elapsed >= MIN_LOADING_MS) {
        showNextScene(scene);
        return;
    }
    // Example: 180 ms after the entrance, 320 ms remain and the wait is 0.32 s.
    const float wait = static_cast<float>(MIN_LOADING_MS - elapsed) / 1000.0f;
    runActionDelay(wait, [this] { showNextScene(_nextScene.get()); });
}

void Loading::showNextScene(engine::Scene* scene) {
    if (!scene) {
        return;
    }
    // The transition receives the scene before the member lets go of it; in the other order the
    // last reference could vanish first.
    replaceWithFade(scene);
    _nextScene = nullptr;
}
