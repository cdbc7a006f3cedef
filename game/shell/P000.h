#pragma once

#include "game/shell/PBase.h"

#include <string>

namespace engine {
class Scene;
}

class KVToolbar;

// The home page, scene 0: the title picture with the dressed mother and baby, the pulsing play button
// to the scene map, the bar with the for-parents, info and music buttons, and the back key that asks
// the Java side to end the game. The splash builds it directly; afterwards it is reached through the
// loading scene.
class P000 : public PBase {
public:
    static constexpr int TAG_FOR_PARENTS = 131;
    static constexpr int TAG_INFO_BUTTON = 126;
    static constexpr int TOOLBAR_Z_ORDER = 10;
    static constexpr int INFO_DIALOG_Z_ORDER = 1000;
    static constexpr const char* LAYOUT_FILE = "game/json/p000.json";

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource();

    GameNumber getGameNumber() override { return Common::HOME_PAGE; }
    void initSceneJson(const std::string& file) override;
    void showInfoDialog() override;
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;

    void initSceneAni();
    void initWithEvent();
    void initToolbar();
    void onToolbarClick(engine::Node* node, RKTouchEvent* event);

    KVToolbar* getToolbar() const { return _toolbar; }

protected:
    P000() = default;
    friend class PBase;

private:
    void dressSkeletons();
    void onPlayClick();

    KVToolbar* _toolbar = nullptr;
};
