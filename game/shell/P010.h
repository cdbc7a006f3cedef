#pragma once

#include "game/shell/PBase.h"

#include <string>

namespace engine {
class Scene;
}

class RKSprite;

// The scene map, scene 10: nine scene icons joined by eight arrows behind a two-piece curtain. The
// icons the player has reached are lit and lead to their scene; after a fresh unlock the new arrow and
// icon light up once, and after the last scene a celebration plays once. The back key leads home.
class P010 : public PBase {
public:
    static constexpr int SCENE_COUNT = 9;
    static constexpr int ARROW_COUNT = 8;
    static constexpr float CURTAIN_WAIT = 1.5f;
    static constexpr int CELEBRATION_Z_ORDER = 1000;
    static constexpr const char* LAYOUT_FILE = "game/json/p010_main.json";

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource();

    GameNumber getGameNumber() override { return Common::SCENE_MAP; }
    void initSceneJson(const std::string& file) override;
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;

    void initWithEvent();
    static void darkeningSceneIcon(RKSprite* sprite, int level);
    static void lightSceneIcon(RKSprite* sprite, int level);
    void openCurtain();
    void closeCurtain();
    static void sceneIconScaleAni(RKSprite* sprite);
    void showSceneIconAni();
    void showWinSceneIcon();
    void scenenButtonOnClick(engine::Node* node, RKTouchEvent* event);

    // "scene001".."scene009" and "arrow001".."arrow008"; null when the layout lacks it.
    RKSprite* getSceneIcon(int scene) const;
    RKSprite* getArrow(int arrow) const;

protected:
    P010() = default;
    friend class PBase;

private:
    RKSprite* layoutSprite(const char* prefix, int number) const;
    void playCurtain(const char* animation);
    void setLayoutEnabled(bool on);
    void playCelebration();

    int _litCount = 1;
    int _frontier = 1;
    bool _win = false;
};
