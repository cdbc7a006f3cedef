#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/WeakPtr.h"
#include "game/shell/PBase.h"

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace engine {
class Action;
class Label;
class Node;
} // namespace engine

class ArrowTipAction;
class RKLayer;
class RKSkeletonAnimation;
class RKSprite;
class RKTouchEvent;

// The tools in the order they unlock; a tool's node tag is its number and indexes the tables below.
enum P005_Tool_Enum {
    P005_Tool_Towel = 0,
    P005_Tool_Injector = 1,
    P005_Tool_Jar = 2,
    P005_Tool_Machine = 3,
    P005_Tool_Cloth = 4,
    P005_Tool_Count = 5,
};

// The layout key of each tool sprite, the picture shown while it is held ("game/P005/<key>.png") and
// the layout key of its shadow ("" for none).
inline constexpr std::array<const char*, P005_Tool_Count> P005_Tool_Key{"towel", "injector", "jar", "machine",
                                                                        "cloth"};
inline constexpr std::array<const char*, P005_Tool_Count> P005_Tool_Pick_Key{"towel_On", "injector", "unguent",
                                                                             "machine", "cloth_Hold"};
inline constexpr std::array<const char*, P005_Tool_Count> P005_Tool_Shadow{"towel_shadow", "injector_shadow", "",
                                                                           "machine_shadow", "cloth_shadow"};

enum P005_baby_AnimState {
    P005_baby_Idle = 1,
    P005_baby_Smile = 2,
    P005_baby_Cry = 3,
};

// The newborn's first check-up. The stork brings the baby in (the layout's "putStork" run; nothing
// answers until it reports "putStorkFinish"); then five tools are taken from the tool bar in a fixed
// order: the towel wipes the mucus off, the injector gives its shot, the jar's ointment treats the
// mosquito bites, the machine measures the baby for the card and the cloth swaddles it; the bow's
// timeline event finishes the scene.
//
// Every tool is dragged the same way: the tool sprite itself moves with the finger, hidden, and a held
// picture in the layout follows it; a tool not put in place flies home with the tool bar disabled.
// State lives on the nodes: a tool's user tag is 1 once done, its user string "true" while it was put in
// place during the current drag; the tool bar's user tag is 1 while the machine measures.
//
// Every node pointer below refers to a node that the layout or the baby skeleton owns; none is
// retained, and each is null (with one log line at set-up) when the layout lacks it, so the step that
// needs it is skipped. The hint objects are owned here. Main thread only.
class P005 : public PBase {
public:
    static constexpr GameNumber NUMBER = 5;
    static constexpr const char* LAYOUT_FILE = "game/json/p005.json";
    // The layout z order of the held picture: above the tools and the placed containers.
    static constexpr int HELD_PICTURE_Z_ORDER = 100;
    static constexpr int SPOT_COUNT = 8;
    static constexpr int BITE_COUNT = 4;
    // A spot's opacity and node tag at the start; at or below the clean level it is wiped away.
    static constexpr int SPOT_DIRTY = 255;
    static constexpr int SPOT_CLEAN_LEVEL = 120;
    static constexpr int SPOT_WIPE_STEP = 10;
    static constexpr float FLIGHT_HOME_SECONDS = 0.3f;

    ~P005() override;

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource();

    GameNumber getGameNumber() override { return NUMBER; }
    void initSceneJson(const std::string& file) override;
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;

    // ---- services every step uses
    // The delay, then the function, as one action on the scene layer (0: the next tick).
    engine::Action* delayActionCallFun(float seconds, std::function<void()> function);
    // Plays the layout's named run once, other runs going on; its event frames go to the callback.
    void playJsonAction(const std::string& name, std::function<void(const std::string&)> callback);
    // Recursively; disabling also ends the node's current touch without further callbacks.
    static void setEventEnableImmediately(engine::Node* node, bool enable);
    void setToolStateSign(int tool, bool show);
    void setToolShadowState(int tool, bool show);
    void playBabyAnimation(int state);
    void OnActionTimeLineFrame(const std::string& event);
    // OnActionTimeLineFrame as a timeline's event callback.
    std::function<void(const std::string&)> sceneEventHandler();

    // ---- hint arrows
    void processSelectArrowTip(int tool, bool on);
    void processGameArrowTip(int tool, bool on);

    // ---- what tests and the later tools read
    RKSprite* getTool(int tool) const { return tool >= 0 && tool < P005_Tool_Count ? _tools[tool] : nullptr; }
    RKSprite* getHeldPicture() const { return _heldPicture.get(); }
    RKSprite* getMucusSpot(int index) const { return _mucus[index]; }
    RKSprite* getBite(int index) const { return _bites[index]; }
    float getMeasuredHeight() const { return _height; }
    float getMeasuredWeight() const { return _weight; }
    bool toolLimit(int tool) const;
    bool getToolUseState(int tool) const;

    // True when the point (in the skeleton's node space) lies in the bounding polygon the slot shows;
    // false for a missing slot, an empty one or one that shows no bounding box.
    static bool isClickInSkeleton(RKSkeletonAnimation* skeleton, const engine::Vec2& point,
                                  const std::string& slotName);
    // Counts the label from `from` to `to` by `step` every `interval` seconds (the count lives in the
    // label's text); the counting time.
    static float changeNumberTo(engine::Label* label, float from, float to, float interval, float step);

private:
    friend PBase;
    P005() = default;

    // ---- set-up
    void initVariable();
    void initEvent();
    void findTools();
    void armTool(int tool);
    void initCardLabels();
    void beginSceneAnimation();
    void finishScene();

    // ---- the drag protocol of every tool
    bool toolOnTouchAble(engine::Node* node, RKTouchEvent* event);
    bool toolOnWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void toolOnTouchEnd(engine::Node* node, RKTouchEvent* event);
    void errorToolTip();
    void attachPickedTool(int tool);
    bool isToolDone(int tool) const;
    void setToolUseState(int tool, bool used);
    // The held picture of the tool in the layout, following it (with its scale when asked), at once in
    // place; replaces the former one.
    void createHeldPicture(int tool, bool followScale, const engine::Vec2& offset = engine::Vec2());
    void removeHeldPicture();
    // Disables the tool bar, moves the tool to its saved position, then enables the tool bar and runs
    // the arrival steps.
    void flyToolHome(int tool, std::function<void()> arrived);
    // The tool shown at home: star when done, shadow, select hint stopped, held picture removed.
    void showToolAtRest(int tool);
    void setToolBarEnabled(bool enabled);
    float getToolBarTag() const;
    void setToolBarTag(float tag);

    // ---- towel
    void createMucusSpots();
    void readyToWater();
    void mopTowel(RKSprite* towel);
    void wipeSpot(RKSprite* spot);
    bool areAllSpotsClean() const;
    void finishTowel();

    // ---- injector
    bool putInjector(RKSprite* injector);
    bool injectorOnWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void startInjection();
    void finishInjector();

    // ---- mosquitoes and ointment
    void createBites();
    void mosquitoesSceneAnimation();
    bool sceneOnTouchAble(RKTouchEvent* event);
    void shooMosquito(RKSkeletonAnimation* mosquito);
    // Runs once: the first of the fade-end checks and the fallback.
    void finishMosquitoesAction();
    void readyToUnguent();
    void resetUnguent();
    void wipeUnguent(RKSprite* jar);
    void dabBite(RKSprite* bite, RKSprite* jar);
    void putJarBack(RKSprite* jar);
    void finishUnguent();

    // ---- machine and card
    void drawMeasuredValues();
    bool putMachine(RKSprite* machine);
    void showCard();
    void finishMachine();
    void bringMachineHome();

    // ---- cloth
    void initClothEvents();
    bool putCloth(RKSprite* cloth);
    bool rightClothOnWillMoveTo(engine::Node* node, RKTouchEvent* event);
    bool leftClothOnWillMoveTo(engine::Node* node, RKTouchEvent* event);

    // ---- hints
    void createHints();
    // Points the hint of the first open target (in order) at it, stopping the hints it passes; off, or
    // with no open target, every hint is stopped.
    void pointAtFirstOpen(std::span<RKSprite* const> targets, std::span<const std::shared_ptr<ArrowTipAction>> hints,
                          const engine::Vec2& offset, const std::function<bool(RKSprite*)>& isOpen, bool on);
    void pointClothHint(bool on);
    static void playHint(const std::shared_ptr<ArrowTipAction>& hint, int kind, float pause, float delay);
    static void stopHint(const std::shared_ptr<ArrowTipAction>& hint);
    std::shared_ptr<ArrowTipAction> createHint(const char* key);

    // ---- lookups that log a missing part
    RKSprite* part(const char* key) const;
    RKLayer* layerPart(const char* key) const;
    RKSkeletonAnimation* skeletonPart(const char* key) const;
    engine::Vec2 contentCentre(engine::Node* node) const;
    static bool touchRectsMeet(RKSprite* tool, RKLayer* area);

    engine::WeakPtr<RKSprite> _heldPicture;
    std::array<RKSprite*, P005_Tool_Count> _tools{};
    std::array<RKSprite*, P005_Tool_Count> _shadows{};
    std::array<RKSprite*, SPOT_COUNT> _mucus{};
    std::array<RKSprite*, BITE_COUNT> _bites{};
    RKSkeletonAnimation* _baby = nullptr;
    RKLayer* _toolBar = nullptr;
    RKSprite* _closeJar = nullptr;
    RKSprite* _openJar = nullptr;
    RKLayer* _babyEvent = nullptr;
    RKLayer* _injectorContainer = nullptr;
    RKLayer* _injectorPutEvent = nullptr;
    RKLayer* _injectorHandle = nullptr;
    RKSkeletonAnimation* _injectorSkeleton = nullptr;
    RKSkeletonAnimation* _mosquito1 = nullptr;
    RKSkeletonAnimation* _mosquito2 = nullptr;
    RKLayer* _clothRightEvent = nullptr;
    RKLayer* _clothLeftEvent = nullptr;
    engine::Label* _heightLabel = nullptr;
    engine::Label* _weightLabel = nullptr;
    RKLayer* _machineContainer = nullptr;
    float _height = 0;
    float _weight = 0;
    bool _injectionFinishing = false;
    bool _mosquitoesFinished = false;

    std::array<std::shared_ptr<ArrowTipAction>, SPOT_COUNT> _waterTips;
    std::array<std::shared_ptr<ArrowTipAction>, BITE_COUNT> _woundTips;
    std::shared_ptr<ArrowTipAction> _injectorTip;
    std::shared_ptr<ArrowTipAction> _injectorHandleTip;
    std::shared_ptr<ArrowTipAction> _bodyTip;
    std::shared_ptr<ArrowTipAction> _mopBodyTip;
    std::shared_ptr<ArrowTipAction> _rightClothTip;
    std::shared_ptr<ArrowTipAction> _leftClothTip;
};
