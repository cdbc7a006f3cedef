#pragma once

#include "engine/core/Vec2.h"
#include "game/shell/PBase.h"

#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
class Node;
class ParticleSystem;
} // namespace engine

class RKBase;
class RKSkeletonAnimation;
class RKSprite;
class RKTouchEvent;

// The baby room, scene 3: a column of seven category buttons at the left, a panel of ornament icons at
// the right edge that slides out and back with the chosen category, and the room whose pictures, lamp,
// pendant and pillow the icons change. The first choice in a category lights its button's star; with
// all seven lit, releasing an icon shows the Next button once.
//
// Both panels act when the finger goes down; while a slide runs their touches are accepted and change
// nothing. Every node belongs to the layout: the pointers below are the layout's children (or null when
// the layout lacks the part), the pendant and the pillow are cleared when they are replaced. The lamp
// picture chosen last is kept for the whole run (getCurrentLightFileName). Main thread only.
class P003 : public PBase {
public:
    static constexpr GameNumber NUMBER = 3;
    static constexpr const char* LAYOUT_FILE = "game/json/p003.json";
    static constexpr int CATEGORY_COUNT = 7;
    static constexpr int LAMP_CATEGORY = 4;
    static constexpr int PENDANT_CATEGORY = 5;
    static constexpr int PILLOW_CATEGORY = 6;
    static constexpr int LAMP_TAG = 204;
    static constexpr int PENDANT_TAG = 205;
    static constexpr int PILLOW_TAG = 206;
    static constexpr int FIRST_VARIANT = 301;
    static constexpr int LAST_VARIANT = 306;
    static constexpr int ICON_USER_TAG_BASE = 100;
    static constexpr float PANEL_SLIDE = 140.0f;
    static constexpr int SPARKLE_Z_ORDER = 150;

    ~P003() override;

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource();

    GameNumber getGameNumber() override { return NUMBER; }
    void initSceneJson(const std::string& file) override;
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    void onSnapshotClosed() override;

    // ---- category column and panel
    bool onCategoryItemTouchAble(engine::Node* node, RKTouchEvent* event);
    void onCategoryItemTouchEnded(engine::Node* node, RKTouchEvent* event);
    void changeOrnamentItems(int category);
    void onCatOrnamentItemTouchEnded(engine::Node* node, RKTouchEvent* event);
    void nextJudge();
    void showNextBtn();

    // ---- the room
    bool onOrnamentItemTouchAble(engine::Node* node, RKTouchEvent* event);
    void changePendant(int variant);
    void changePillow(int variant);
    bool onHouseItemTouchAble(engine::Node* node, RKTouchEvent* event);
    void onHouseItemTouchEnded(engine::Node* node, RKTouchEvent* event);
    void showMagicParticle(const engine::Vec2& position);
    // The lamp picture chosen last in this run, lit suffix included; empty before the first lamp.
    static std::string getCurrentLightFileName();

    // ---- what tests read
    RKSprite* getSelectedCategoryButton() const { return _selectedCategoryButton; }
    RKSprite* getSelectedIcon() const { return _selectedIcon; }
    RKSkeletonAnimation* getPendant() const { return _pendant; }
    RKSkeletonAnimation* getPillow() const { return _pillow; }
    bool isPanelOpen() const { return _panelOpen; }
    bool isSliding() const { return !_categoryTouchAble; }
    bool isLampLit() const { return _lampLit; }
    bool isNextShown() const { return _nextShown; }

private:
    // A room skeleton put at a position node of the layout, replacing the one before it.
    struct HangingOrnament {
        const char* positionKey;
        const char* animation;
        int tag;
        const char* const* files;
    };

    using TouchAbleHandler = bool (P003::*)(engine::Node*, RKTouchEvent*);
    using TouchEndedHandler = void (P003::*)(engine::Node*, RKTouchEvent*);

    // Clickable without the pressed effect, answering by the two handlers.
    void makeClickable(RKBase* part, TouchAbleHandler ableHandler, TouchEndedHandler endedHandler);
    void initSceneThing();
    void initCategoryColumn();
    void initCategoryButton(int index);
    void initOrnamentPanel();
    void initRoom();
    void initMagicParticle();

    // The three ways a category touch moves the panel.
    void closePanel();
    void slidePanelToCategory(int category);
    void openPanelWithCategory(int category);
    void runPanelSlide(engine::FiniteTimeAction* slide);
    void setTouchAble(bool on);
    void hideTipFinger();

    static void selectCategoryButton(RKSprite* button);
    static void plainCategoryButton(RKSprite* button);
    static void showOrnamentIcon(engine::Node* icon, int category);
    void lightCategoryStar(int category);
    static RKSprite* starOf(engine::Node* button);

    void selectIcon(RKSprite* icon);
    void putPictureIntoRoom(RKSprite* icon, int category);
    void keepLampFileName(RKSprite* lamp);
    void switchLamp(RKSprite* lamp);
    RKSkeletonAnimation* changeHangingOrnament(const HangingOrnament& ornament, RKSkeletonAnimation* current,
                                               int variant);
    RKSprite* roomSprite(int category) const;

    // Its own copy, set only when a lamp is chosen; it outlives every scene.
    static std::string m_currentLightFileName;

    RKSprite* _categoryColumn = nullptr;
    RKSprite* _ornamentPanel = nullptr;
    RKSprite* _tipFinger = nullptr;
    RKSprite* _selectedCategoryButton = nullptr;
    std::vector<RKSprite*> _pendingCategories;
    bool _panelOpen = true;
    bool _categoryTouchAble = true;
    bool _iconTouchAble = true;
    bool _nextShown = false;

    RKSprite* _selectedIcon = nullptr;
    RKSkeletonAnimation* _pendant = nullptr;
    RKSkeletonAnimation* _pillow = nullptr;
    bool _lampLit = false;
    engine::ParticleSystem* _magicParticle = nullptr;
};
