#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/WeakPtr.h"
#include "framework/nodes/RKLayer.h"
#include "game/shell/Common.h"

#include <cstdint>

namespace engine {
class EventListenerCustom;
class Scene;
} // namespace engine

class RKLayerJson;

// The loading scene between two scenes. gotoScene fades to it; once the fade has ended it may ask for
// an interstitial, releases what nothing uses, starts the next scene's preloading and sound loading,
// counts the preloader's start and completion events, creates the next scene (once) when its own count
// is back at zero and fades to it no earlier than 500 ms after its own entrance.
//
// A change runs from gotoScene until the next scene's entrance has finished; gotoScene during a change
// is refused, so a double tap cannot replace a scene twice. Main thread only.
class Loading : public RKLayer {
public:
    enum Phase { PHASE_FULL = 1 };

    static constexpr float FADE_DURATION = 0.8f;
    static constexpr std::int64_t MIN_LOADING_MS = 500;
    static constexpr float WORK_DELAY = 0.1f;
    static constexpr int LAYOUT_Z_ORDER = 2;
    static constexpr int MAP_ENTRIES_PER_FULL_INTERSTITIAL = 3;
    static constexpr const char* LAYOUT_FILE = "game/json/loading.json";

    // The show-ads flag of the last gotoScene.
    static bool s_isShowAds;
    // Entries to the scene map with ads since the last full interstitial.
    static int s_loadingAdsVideoCount;

    // Starts the change to the scene; it happens over the next frames. False, with a log line, when a
    // change is under way or the number is not registered.
    static bool gotoScene(GameNumber next, void* data, bool showAds);
    // The registered scene for the number, or null.
    static engine::Scene* createNextScene(GameNumber next, void* data);
    // gotoScene's change, or any scene transition, is running.
    static bool isChangingScene();
    // A scene's entrance has finished: the change is over.
    static void endSceneChange();
    // Tests: the statics back to program load.
    static void resetState();

    static Loading* create(GameNumber next, void* data, Phase phase);
    bool init(GameNumber next, void* data, Phase phase);
    using RKLayer::init;

    void createAndShowNextScene();
    void showNextScene(engine::Scene* scene);
    void loadNextSceneResources();
    void loadNextSceneSound();
    static void releaseResources();

    virtual void onSceneShown();
    virtual void onSceneExit();
    void onEnterTransitionDidFinish() final;
    void onExit() final;

    int getPendingCount() const { return _pendingCount; }
    GameNumber getNextGameNumber() const { return _next; }
    RKLayerJson* getLayout() const { return _layout; }

protected:
    Loading() = default;

private:
    void askInterstitial();
    void registerPreloadListeners();
    void removePreloadListeners();
    void onPreloadCompleted();

    GameNumber _next = 0;
    void* _data = nullptr;
    Phase _phase = PHASE_FULL;
    std::int64_t _startTime = 0;
    int _pendingCount = 0;
    bool _nextSceneCreated = false;
    engine::RefPtr<engine::EventListenerCustom> _startListener;
    engine::RefPtr<engine::EventListenerCustom> _completeListener;
    RKLayerJson* _layout = nullptr;
    engine::RefPtr<engine::Scene> _nextScene;

    static bool s_changing;
};
