#pragma once

#include "game/scenes/newborn/p007/diaperCorner.h"
#include "game/scenes/newborn/p007/tool07.h"
#include "game/shell/PBase.h"

#include "engine/core/Vec2.h"
#include "engine/core/WeakPtr.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
} // namespace engine

class KVModalDialog;
class RKLayer;
class RKScrollLayer;
class RKSkeletonAnimation;
class RKSprite;
class RKTouchEvent;

// The nursery: the newborn lies in the middle and has needs that come back on timers (a runny nose,
// a dirty diaper, milk stains after feeding); while a need is open it cries now and then. Seven tools
// stand round it, each picked up alone; the first finished job of each of the five care tools lights
// its star, and with all five the player tucks the baby in and switches the light off.
//
// The baby's state is one ordered list without duplicates, changed only by addOneModelStatus and
// removeModelStatus, which run the state's handler. The tool records live in a deque, so a record the
// hint points at never moves. Every node pointer below refers to a node of the scene's layout or of
// the baby (they own them); the scene retains none. Main thread only: touches, timers, actions and the
// skeletons' completion listeners.
class P007 : public PBase {
public:
    enum modelStatus { Rhinorrhea = 0, MilkStains, DirtyDiaper, SkinPower, QuiteOn, Suckel, Nipple, Sleep };

    static constexpr GameNumber NUMBER = 7;
    static constexpr const char* LAYOUT_FILE = "game/json/p007.json";
    static constexpr int STAR_COUNT = 5;
    static constexpr const char* DIAPER_SLOT = "dress04";
    static constexpr const char* CLEAN_DIAPER_IMAGE = "game/P007/diaper/clothes01_dress04.png";
    static constexpr const char* DIRTY_DIAPER_IMAGE = "game/P007/diaper/clothes02_dress04.png";
    static constexpr const char* SPARKLE = "particles/new.plist";

    ~P007() override;

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource() {}

    // ---- the scene's moments
    GameNumber getGameNumber() override { return NUMBER; }
    void initSceneJson(const std::string& file) override;
    // False, with a log line, when the layout has no baby.
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;
    // The per-frame hint of the tool in hand.
    virtual void updatePromptTime(float dt);

    // ---- the baby's state
    bool hasStatus(modelStatus status) const;
    // Index in the status list, -1 when absent.
    int getStatusInPoorLocation(modelStatus status) const;
    // False when present already, or SkinPower while the baby sucks, drinks or sleeps.
    bool addOneModelStatus(modelStatus status);
    bool removeModelStatus(modelStatus status);
    const std::vector<modelStatus>& getStatusList() const { return _statusList; }

    // ---- timers
    // No cry for at least 5 s.
    void resetNextCryTime();
    // The next runny nose 15 s from now (on the first frame the first time).
    void resetUpdateRhinorrhea();
    bool isCryTimerScheduled() const;
    // The diaper's countdown to dirty: 30 s from now, stopped, at most 5 s after a meal.
    void resetUpdateDiaper();
    void stopUpdateDiaper();
    void afterDrinkMilkUpSetDirtyTime();
    float getDirtyDiaperTime() const { return _dirtyDiaperTime; }
    // The lullaby while the light is off, the scene's music when it is on again.
    void playSleepMusic(bool on);
    float getCryCountdown() const { return _cryCountdown; }

    // ---- the baby's moods and voices
    // Plays a mood animation with its voice unless the baby's state forbids it; false when refused.
    bool safePlayAnimation(const std::string& name, bool ignoredLoop = false, int ignoredTrack = 0);
    // Plays one key of the voice list and stops all the others.
    void babyPlayVoice(const std::string& key);
    void addMilkStains();
    // Runs each time a star lights; starts the ending once all five are lit.
    void oneSubGameFinish();
    void createEmmiterAtWorldVec2(const std::string& file, const engine::Vec2& world, const std::string& ignored = "");

    // ---- what tests and the tool files read
    RKSkeletonAnimation* getBaby() const { return _baby; }
    std::deque<tool07>& getTools() { return _tools; }
    tool07* getToolFromVector(engine::Node* node);
    RKSprite* getFirstArrow() const { return _firstArrow; }
    RKSprite* getSecondArrow() const { return _secondArrow; }
    float getHintTime() const { return _hintTime; }
    bool isHintShowing() const { return _hintShowing; }
    const std::vector<RKSprite*>& getLights() const { return _lights; }
    int getLightOpacity() const { return _lightOpacity; }
    int getRowCount() const { return static_cast<int>(_rowCountdowns.size()); }
    RKSprite* getNextButton() const { return _nextButton.get(); }
    RKSprite* getLightHintHand() const { return _lightHintHand.get(); }
    RKSprite* getQuiltHintHand() const { return _quiltHintHand.get(); }
    RKSprite* getMouthNipple() const { return _mouthNipple; }
    RKSprite* getMovingNipple() const { return _movingNipple; }
    bool isMilkReady() const { return _milkReady; }
    bool isNipplePickerShown() const { return _nipplePickerShown == 1; }

private:
    // A tool's touch handlers, by its node: the sound played before pick-up and the three steps, each
    // given the touch point in the node's parent space and in world space.
    struct ToolHandlers {
        const char* pickUpSound = nullptr;
        std::function<bool(engine::Node*, RKTouchEvent*, const engine::Vec2&, const engine::Vec2&)> touchAble;
        std::function<bool(engine::Node*, RKTouchEvent*, const engine::Vec2&, const engine::Vec2&)> willMoveTo;
        std::function<void(engine::Node*, RKTouchEvent*, const engine::Vec2&, const engine::Vec2&)> touchEnd;
    };
    // A movable part of the milk close-up with the shadow where it rests.
    struct tool4Sprite {
        std::string key;
        RKSprite* sprite = nullptr;
        RKSprite* shadow = nullptr;
    };
    // A spot of the baby's body the powder dabs.
    struct skinVec2 {
        bool used = false;
        std::string bone;
        engine::Vec2 offset;
    };

    P007();
    friend class PBase;

    // ---- set-up (P007.cpp)
    bool initModel();
    void fillVoiceList();
    void modelComplete(int trackIndex, int loopCount);
    void finishSuck(int trackIndex);
    void playIdleChoice(int trackIndex);
    bool onModelLayerTouchAble(engine::Node* node, RKTouchEvent* event);

    // ---- status handlers (P007Status.cpp)
    void runStatusHandler(modelStatus status, bool added);
    void caseRhinorrhea(bool added);
    void caseMilkStains(bool added);
    void caseDirtyDiaper(bool added);
    void caseSkinPower(bool added);
    void caseQuiteOn(bool added);
    void caseSuckel(bool added);
    void caseNipple(bool added);
    void caseSleep(bool added);
    // Opens a need's share of the cry timer: with the other need's timer running, the countdown is
    // only lowered to `seconds`; else it restarts at `seconds`.
    void openCryNeed(modelStatus otherNeed, float seconds);
    void closeCryNeed(modelStatus otherNeed, float seconds);
    void scheduleCryTimer();
    void updateModelCry(float dt);
    void updateRhinorrhea(float dt);
    bool hasAnyStatus(std::initializer_list<modelStatus> statuses) const;
    bool isJoyPlaying() const;
    // Laugh (non-zero) or smile (zero) at random.
    void playRandomJoy();
    // The joy of a tap or a finished tool: unless the last animation was joy or the baby is busy.
    void cheerUnlessBusy();
    void showNextButtonOnce();
    // A pointing hand over the scene at that layout point, user tag 0; null when its picture is missing.
    RKSprite* addHintHand(const engine::Vec2& layoutPoint);
    void showQuiltHint();
    void showLightHint();
    // The tool's first finished job: its star lights, when the layout has it, and the finish check runs.
    void awardStar(tool07& record, const char* starKey);

    // ---- tool control (P007ToolControl.cpp)
    void initToolControl();
    RKSprite* makeArrow();
    using ToolQuery = bool (P007::*)(engine::Node*, RKTouchEvent*, const engine::Vec2&, const engine::Vec2&);
    using ToolStep = void (P007::*)(engine::Node*, RKTouchEvent*, const engine::Vec2&, const engine::Vec2&);
    void addToolHandlers(RKSprite* tool, const char* pickUpSound, ToolQuery touchAble, ToolQuery willMoveTo,
                         ToolStep touchEnd);
    // The common set-up of a tool sprite: movable, relative move, no pressed effect, the dispatching
    // callbacks, its properties saved.
    void makeToolTouchable(RKSprite* tool);
    void controlOtherTool(RKSprite* sprite, bool enable, bool onlyThis);
    void enableAllTools();
    // A tool whose step is over: its saved z order, its shadow and star (when it has one) shown, every
    // tool enabled.
    void toolBackAtRest(tool07& record);
    bool onToolTouchAble(engine::Node* node, RKTouchEvent* event);
    bool onToolWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void onToolTouchEnd(engine::Node* node, RKTouchEvent* event);
    static void touchPoints(engine::Node* node, RKTouchEvent* event, engine::Vec2& parentPoint, engine::Vec2& world);
    bool isTool3(engine::Node* node) const;
    void tool3ScrollMoveInOutScreen(bool in, float duration);
    bool toolInRightRange(tool07& record);
    bool tissueInRightRange(tool07& record);
    // Whether the held picture meets the target; when it does, the target's hint starts over.
    bool tissueMeetsTarget(tool07& record, const std::string& name);
    void beginPrompt(engine::Node* node);
    void beginPromptAction(tool07& record, float dt);
    void beginTissuePrompt(tool07& record, float dt);
    void advanceArrowHint(tool07& record, float dt, bool away, const engine::Vec2& world);
    void stopPromptAction(tool07* record);
    void stopTargetHint(targetSprite& target);
    void endPrompt();
    // Fade in and out twice with a pause between, then `done`.
    static void runHintBlink(RKSprite* node, std::function<void()> done);
    static void hideHintNode(RKSprite* node);
    static bool meets(RKSprite* sprite, const engine::Rect& rect);

    // ---- tissue (P007Tissue.cpp)
    void initTool1();
    RKSprite* addTargetPicture(const char* file, int z);
    bool tool1TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    bool tool1WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void tool1TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    // Fades the target under the tissue by one step; true when that wiped it.
    bool rubTarget(targetSprite& target);
    void wipeSnot(targetSprite& snot);
    void wipeStains(targetSprite& stains);
    void endTissueJob(engine::Node* node, RKTouchEvent* event, tool07& record);
    void throwTissueAway(tool07& record);
    void afterTissueThrown(tool07& record);
    void tissueAtRest(tool07& record);
    static bool allTargetsDone(tool07& record);

    // ---- diaper (P007Diaper.cpp)
    void initTool2();
    bool tool2TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    bool tool2WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void tool2TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void updateDirtyDiaper(float dt);
    void moveDiaperOntoBaby();
    void openDiaperDialog();
    void diaperDialogShown(KVModalDialog* ignored);
    void diaperDialogClose(KVModalDialog* dialog);
    bool diaperCornerTouchAble(engine::Node* node, RKTouchEvent* event);
    bool diaperCornerWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void diaperCornerTouchEnd(engine::Node* node, RKTouchEvent* event);
    diaperCorner* getOneDiaperCornerByNode(engine::Node* node);
    void openDiaperCorner(diaperCorner& corner);
    bool allDiaperCornersOpen() const;
    // The diaper back at its place, shown, with its shadow and star; every tool enabled.
    void diaperBackAtRest(float duration);
    void changeDiaper();
    void finishDiaperChange();

    // ---- pacifier and its picker (P007Pacifier.cpp)
    void initTool3();
    void makeNippleSprites();
    // The record of a tool aimed at the mouth (the pacifier, the feeder), appended to the tool list.
    void addMouthToolRecord(RKSprite* tool, RKSprite* shadow);
    bool onRealTool3TouchAble(engine::Node* node, RKTouchEvent* event);
    void slideNipplePickerIn(float duration);
    void slideNipplePickerOut(float duration);
    bool tool3TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    bool tool3WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void tool3TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void pullNippleOut(RKSprite* item, const engine::Vec2& point);
    void giveNippleToMouth(RKSprite* item, RKTouchEvent* event);
    // The pacifier of that picture in the mouth; the baby sucks unless it has one already.
    void putNippleInMouth(const std::string& file);
    // The item flies back into the list, which resumes; then the picker slides out. `released`: the
    // pacifier that followed it is put away too.
    void nippleItemBack(RKSprite* item, bool released);
    static std::string getMoveItemRealSpriteFileName(RKSprite* item);

    // ---- feeder (P007Feeder.cpp)
    void initTool4();
    bool tool4TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    bool tool4WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void tool4TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void beginMeal();
    void feederSkeletonComplete(int trackIndex, int loopCount);
    void feederBackAfterMeal();
    void endMeal();

    // ---- milk dialog (P007MilkDialog.cpp)
    void openMilkDialog();
    void milkDialogSetting();
    void milkDialogShown(KVModalDialog* ignored);
    void milkDialogClose(KVModalDialog* ignored);
    tool4Sprite* getTool4SpriteByKey(const std::string& key);
    // The part moves from its place to its shadow raised by `raise`, its shadow shows, then `then`;
    // straight to `then` without the part.
    void liftLid(const char* key, const engine::Vec2& raise, std::function<void()> then);
    void putLidOn(const char* key, std::function<void()> then);
    void freeSpoon();
    bool tool4SpoonTouch(engine::Node* node, RKTouchEvent* event);
    bool tool4SpoonMove(engine::Node* node, RKTouchEvent* event);
    void tool4SpoonEnd(engine::Node* node, RKTouchEvent* event);
    void dipSpoon(RKSprite* spoon);
    void mixMilk();
    void pourMilk();
    void closeMilkLids();
    void tool4SpoonSkeletonComplete(int trackIndex, int loopCount);
    static void blinkForever(RKSprite* node);

    // ---- quilt (P007Quilt.cpp)
    void initTool6();
    bool tool6TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    bool tool6WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void tool6TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    bool isQuiltUpForTheEnding() const;

    // ---- light switch and night lights (P007Light.cpp)
    void initTool7();
    void measureLightRows();
    bool tool7TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    bool tool7WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void tool7TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void switchLightOn();
    void switchLightOff();
    void beginLightSystem();
    void endLightSystem();
    void updateLightSystem(float dt);
    void createNewLight(int row);
    void changeOPacity();
    void removeOutLight();
    void removeAllLights();
    static float randomRowDelay();

    // ---- skin powder (P007SkinPowder.cpp)
    void initTool5();
    bool tool5TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    bool tool5WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void tool5TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& point, const engine::Vec2& world);
    void skinSkeletonComplete(int trackIndex, int loopCount);
    void resetPowderSkeleton();
    void clearSkinSpots();
    int countUsedSkinSpots() const;
    // Marks a spot not used yet, or answers -1 when all are used.
    int drawUnusedSkinSpot();
    void movePowderToSpot(int spot, std::function<void()> then);
    void moveOnToNextSpot();
    void dabPowder(const char* animation, bool withFlour);
    void takeQuiltOff();
    void powderAtRest();

    // ---- fields
    std::vector<modelStatus> _statusList;
    float _cryCountdown = 0;
    RKSkeletonAnimation* _baby = nullptr;
    std::vector<std::string> _voiceList;
    bool _finishCheckFlag = false;
    bool _dialogTaskDone = false;
    bool _endingFlag = false;
    bool _nextShown = false;
    std::deque<tool07> _tools;
    tool07* _hintTool = nullptr;
    std::map<engine::Node*, ToolHandlers> _toolHandlers;
    int _holdZOrder = 0;
    RKSprite* _firstArrow = nullptr;
    RKSprite* _secondArrow = nullptr;
    float _hintTime = 0;
    bool _hintShowing = false;
    engine::WeakPtr<RKSprite> _nextButton;

    // tissue
    RKSprite* _tissueSprite = nullptr;
    RKSprite* _snotSprite = nullptr;
    RKSprite* _stainsSprite = nullptr;
    RKSprite* _tissueHeld = nullptr;
    float _snotCountdown = 0;
    bool _firstSnot = true;

    // diaper, pacifier and feeder
    RKSprite* _diaperSprite = nullptr;
    RKSprite* _diaperOffSprite = nullptr;
    float _dirtyDiaperTime = 0;
    std::vector<diaperCorner> _diaperCorners;
    RKSprite* _nippleButton = nullptr;
    RKSprite* _nippleBackground = nullptr;
    RKSprite* _mouthNipple = nullptr;
    RKSprite* _movingNipple = nullptr;
    std::vector<engine::Node*> _nippleItems;
    RKScrollLayer* _nippleView = nullptr;
    int _nipplePickerShown = 0;
    bool _nipplePickerFirstHide = true;
    // The first opening in the program's run glides the list in; later ones, on any visit, do not.
    static bool s_nippleViewFirstShow;
    RKSprite* _feederSprite = nullptr;
    RKSkeletonAnimation* _feederSkeleton = nullptr;
    bool _milkReady = false;
    // The milk close-up's nodes, null while it is closed.
    std::vector<tool4Sprite> _tool4Sprites;
    RKSprite* _milkArrow = nullptr;
    RKSprite* _feederWater = nullptr;
    RKSprite* _feederMilk = nullptr;
    RKSprite* _feederKeli = nullptr;
    RKSkeletonAnimation* _spoonSkeleton = nullptr;

    // skin powder
    RKSprite* _powderSprite = nullptr;
    RKSkeletonAnimation* _powderSkeleton = nullptr;
    std::vector<skinVec2> _skinSpots;

    // quilt and light
    RKSprite* _quiltSprite = nullptr;
    engine::Vec2 _lastQuiltTouch;
    RKSprite* _lightSprite = nullptr;
    engine::Node* _lightLayer = nullptr;
    float _rowHeight = 0;
    std::vector<float> _rowCountdowns;
    // The night lights on screen, children of the layout that only the light system removes.
    std::vector<RKSprite*> _lights;
    int _lightDirection = 0;
    int _lightOpacity = 255;
    bool _opacityRising = false;
    int _lightFrame = 1;
    engine::WeakPtr<RKSprite> _lightHintHand;
    engine::WeakPtr<RKSprite> _quiltHintHand;
};
