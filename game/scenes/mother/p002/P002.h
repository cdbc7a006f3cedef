#pragma once

#include "engine/core/Rect.h"
#include "engine/core/Vec2.h"
#include "game/scenes/mother/p002/_tool_.h"
#include "game/shell/PBase.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
} // namespace engine

class RKSkeletonAnimation;
class RKSprite;
class RKTouchEvent;

// Scene 2, the prenatal check-up: the mother stands in the middle wearing the crown of scene 1, six
// instruments lie around her on their place markers, and the player drags one at a time onto her:
// pills to her mouth (three), the thermometer to her forehead, gel onto her tummy, the probe onto the
// gel, the electrode onto her tummy and chest, the cuff onto her arm. Each instrument that reaches its
// uses lights its star; the sixth star finishes the scene.
//
// Only the instrument in hand is enabled; a held tool that stays off target shows a blinking arrow
// after 3 s; the probe, the electrode and the cuff hang on a cable while held. The frame (this file and
// P002.cpp) owns the tool list and the dispatch; P002Handling.cpp holds the steps all tools share,
// P002Hints.cpp the arrows and the cable, P002Screens.cpp the monitor screens, one file per instrument
// the rest.
//
// Every node pointer is weak: the scene layout owns the nodes. The tool records live in `_tools`,
// filled once at set-up, never resized afterwards: actions and hints keep pointers to them and to the
// scene, which outlives its own nodes' actions. Main thread only.
class P002 : public PBase {
public:
    static constexpr GameNumber NUMBER = 2;
    static constexpr const char* LAYOUT_FILE = "game/json/p002.json";
    static constexpr const char* ARROW_FILE = "game/common/arrow001.png";
    static constexpr const char* LINE_FILE = "game/P002/line.png";
    static constexpr int ARROW_Z_ORDER = 50;
    static constexpr float WAIT_INFO_TIME = 3.0f;
    static constexpr float HALF_RANGE = 50.0f;
    static constexpr int STAR_COUNT = 6;
    static constexpr int BAR_COUNT = 4;
    // How many cable widths from the visible right edge a tethered tool may go: while the probe is picked
    // up, and otherwise.
    static constexpr float TETHER_PROBE_PICK_UP = 0.85f;
    static constexpr float TETHER_HOLD = 0.7f;

    // One of the electrode's two places on the mother. The arrow is weak: the layout owns it.
    struct tool5Target {
        std::string boneName;
        float offsetX = 0;
        float offsetY = 0;
        bool done = false;
        RKSprite* hintArrow = nullptr;
        float waitTime = WAIT_INFO_TIME;
        bool hintShown = false;
        std::string screenAniName;
    };

    // The instruments in the order of the tool list.
    enum class Instrument { VITAMIN, THERMOMETER, COUPLANT, ULTRASONIC, ELECTRODE, SPHYGMOMANOMETER, NONE };

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource() {}

    GameNumber getGameNumber() override { return NUMBER; }
    void initSceneJson(const std::string& file) override;
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;
    void onSnapshotBefore() override;
    void onSnapshotClosed() override;

    // ---- frame: set-up, dispatch, enabling, finish, idles
    void initToolControl();
    bool onToolTouchAble(engine::Node* node, RKTouchEvent* event);
    bool onToolWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void onToolTouchEnd(engine::Node* node, RKTouchEvent* event);
    // Exclusive: only `sprite` enabled. Otherwise every tool gets `enable` and nothing is in hand.
    void controlOtherTool(RKSprite* sprite, bool enable, bool exclusive);
    _tool_* getToolFromVector(const engine::Node* node);
    _tool_* getToolFromVectorByShadow(const engine::Node* node);
    // True when it has finished the scene (every tool at its uses).
    bool oneSubGameFinish();
    void modelComplete(int track, int loopCount);
    void createEmmiterAtWorldVec2(const std::string& file, const engine::Vec2& world, const std::string& text);

    // ---- shared steps (P002Handling.cpp)
    bool toolInRightRange(_tool_* tool);

    // ---- hints and cable (P002Hints.cpp)
    void beginPrompt(engine::Node* node);
    void endPrompt();
    void updatePromptTime(float dt);
    void beginHandAction(_tool_* tool);
    void stopHandAction();
    void beginLineGoWith(RKSprite* sprite);
    void endLineGoWith();
    void updateLinePosition(float dt);
    // Every instrument and marker back in its saved place, rotation and size, any hop cut short.
    void endPromptUnUseTool();

    // ---- the instruments: set-up, pick-up, drag, release, completion (one file each)
    void initTool1();
    bool tool1TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    bool tool1WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool1TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void initTool2();
    bool tool2TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    bool tool2WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool2TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool2MachineAction();
    void tool2SucceedAction();
    void initTool3();
    bool tool3TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    bool tool3WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool3TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void initTool4();
    bool tool4TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    bool tool4WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool4TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool4SkeletonComplete(int track, int loopCount);
    void initTool5();
    bool tool5TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    bool tool5WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool5TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool5SkeletonComplete(int track, int loopCount);
    void beginTool5HandPrompt();
    void endTool5HandPrompt();
    void updateTool5HandPrompt(float dt);
    void initTool6();
    bool tool6TouchAble(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    bool tool6WillMoveTo(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool6TouchEnd(engine::Node* node, RKTouchEvent* event, const engine::Vec2& p, const engine::Vec2& world);
    void tool6SkeletonComplete(int track, int loopCount);

    // ---- what tests read
    const std::vector<_tool_>& getTools() const { return _tools; }
    _tool_* getTool(Instrument instrument);
    RKSkeletonAnimation* getModel() const { return _model; }
    RKSprite* getHandArrow() const { return _handArrow; }
    RKSprite* getLineSprite() const { return _lineSprite; }
    RKSprite* getPill() const { return _pill; }
    RKSprite* getMachine() const { return _machine; }
    RKSprite* getCouplantDrop() const { return _couplantDrop; }
    RKSprite* getCoating() const { return _coating; }
    RKSkeletonAnimation* getCouplantSkeleton() const { return _couplantSkeleton; }
    RKSkeletonAnimation* getUltrasonicScreen() const { return _ultrasonicScreen; }
    RKSkeletonAnimation* getElectrodeScreen() const { return _electrodeScreen; }
    RKSkeletonAnimation* getSphygmomanometerScreen() const { return _sphygmomanometerScreen; }
    const tool5Target& getElectrodeTarget(int index) const { return _electrodeTargets[static_cast<std::size_t>(index)]; }
    int getHoldZOrder() const { return _holdZOrder; }
    bool isToolInHand() const { return _toolInHand; }

protected:
    P002() = default;
    friend class PBase;

private:
    // The fixed facts of one instrument, by Instrument.
    struct ToolSpec {
        const char* key;
        int uses;
        const char* bone;
        bool raisedWhenHeld;
        const char* heldPicture;
        const char* putDownPicture;
        const char* shadow;
    };
    static const ToolSpec& specOf(Instrument instrument);

    // The instruments' sprites by Instrument; null for one the layout lacks.
    std::array<RKSprite*, 6> toolSprites() const;
    Instrument instrumentOf(const engine::Node* node) const;
    // The layout sprite of the instrument with the common touch set-up, its record appended; null when
    // the layout lacks the sprite (the tool is left out).
    RKSprite* addTool(Instrument instrument);
    // The event's touch in the node's parent space.
    static engine::Vec2 localPointOf(engine::Node* node, RKTouchEvent* event);

    // ---- shared steps (P002Handling.cpp)
    // Where a tethered tool held at the local point p may be: k line widths from the visible right edge.
    engine::Vec2 tetherPosition(engine::Node* tool, const engine::Vec2& p, float k) const;
    engine::Rect boneSquare(const _tool_& tool) const;
    engine::Vec2 boneWorld(const std::string& bone) const;
    // A world point in the node's parent space.
    static engine::Vec2 toParentSpace(const engine::Node* node, const engine::Vec2& world);
    bool isGelOn() const;
    // The gel bottle's nozzle, and the probe's head, on the coating (false without one).
    bool couplantReachesCoating() const;
    bool ultrasonicReachesCoating() const;
    void hideStarOf(_tool_* tool);
    void showStarIfLit(_tool_* tool);
    // Stops the tool's actions, hides its shadow, raises it and shows its held picture.
    void pickUp(_tool_* tool);
    // Shows the put-down picture, restores the z order and shows the shadow.
    void putDown(_tool_* tool);
    // The tool moves home in 0.3 s, then `arrived` runs.
    void sendHome(_tool_* tool, std::function<void()> arrived);
    void succeedAt(_tool_* tool, RKTouchEvent* event);
    // One more use; lights the star at the last one, shows it again beyond.
    void countUse(_tool_* tool);
    void releaseAll();
    void finishOrRelease();

    // ---- monitor screens (P002Screens.cpp)
    // A screen skeleton off the left edge at mid-height, hidden, at the hold z order; null with a line.
    RKSkeletonAnimation* createScreen(const char* file, std::function<void(int, int)> completed);
    // In from the left in 0.3 s; `arrived` then runs.
    void bringScreenIn(RKSkeletonAnimation* screen, std::function<void()> arrived);
    // Tracks cleared, `endStep`, then back off the left edge after 0.3 s and hidden.
    void sendScreenOut(RKSkeletonAnimation* screen, std::function<void()> endStep);
    void sparkleAt(engine::Node* node);
    // A return of the tool from the mother: 0.35 s, home in 0.3 s, then `arrived`.
    void returnFromMother(_tool_* tool, std::function<void()> arrived);

    // ---- hints (P002Hints.cpp)
    // Fades in and out twice in 2.3 s from opacity 0, then `done`.
    static void blinkArrow(RKSprite* arrow, std::function<void()> done);
    engine::Vec2 handArrowPlace(const _tool_& tool) const;
    engine::Vec2 cableOffsetOf(const engine::Node* sprite) const;
    void settle(RKSprite* sprite);

    // ---- instruments
    void hideReadOut();
    void showReadOutBar();
    // The pill's place for the bottle held at p: its offset from the bottle kept.
    engine::Vec2 pillPlaceFor(const engine::Vec2& p) const;
    void eatPill(_tool_* tool, RKTouchEvent* event);
    void putThermometerOnForehead(_tool_* tool, RKTouchEvent* event);
    void slideMachineIn();
    // Both drop and coating shown: what the probe needs.
    bool isGelFullyOn() const;
    // The tool bobs up three times and its shadow dips, then everything settles.
    void hop(_tool_* tool);
    void applyGel(_tool_* tool);
    void spreadCoating(_tool_* tool);
    void finishGel(_tool_* tool);
    void startScan();
    void finishScan();
    void completeScan();
    engine::Vec2 targetPoint(const tool5Target& target) const;
    bool electrodeMeets(const tool5Target& target) const;
    void placeElectrode(std::size_t index, RKTouchEvent* event);
    void playTrace(const std::string& animation);
    void completeElectrode(const std::string& animation);
    void updateTargetArrow(tool5Target& target, const tool5Target& other, float dt);
    static void resetTargetArrow(tool5Target& target);
    void putCuffOnArm(_tool_* tool, RKTouchEvent* event);
    void takeReading();
    void completeCuff(const std::string& animation);
    // Off the forehead and home, where its use counts.
    void sendThermometerHome();
    void settleHeldTool(_tool_* tool);

    std::vector<_tool_> _tools;
    std::array<RKSprite*, STAR_COUNT> _stars{};
    RKSkeletonAnimation* _model = nullptr;
    RKSprite* _handArrow = nullptr;
    RKSprite* _lineSprite = nullptr;
    int _holdZOrder = 0;
    bool _toolInHand = false;

    // The hand-arrow watch.
    _tool_* _promptTool = nullptr;
    float _promptTime = 0;
    bool _handHintRunning = false;

    RKSprite* _vitaminBottle = nullptr;
    RKSprite* _pill = nullptr;
    RKSprite* _thermometer = nullptr;
    RKSprite* _machine = nullptr;
    std::array<RKSprite*, BAR_COUNT> _bars{};
    RKSprite* _barNumber = nullptr;
    RKSprite* _barSafe = nullptr;

    RKSprite* _couplant = nullptr;
    RKSprite* _couplantDrop = nullptr;
    RKSprite* _coating = nullptr;
    RKSkeletonAnimation* _couplantSkeleton = nullptr;
    RKSprite* _ultrasonic = nullptr;
    RKSkeletonAnimation* _ultrasonicScreen = nullptr;
    int _ultrasonicPlayCount = 0;
    RKSprite* _electrode = nullptr;
    RKSkeletonAnimation* _electrodeScreen = nullptr;
    std::array<tool5Target, 2> _electrodeTargets{};
    int _electrodePlayCount = 0;
    RKSprite* _sphygmomanometer = nullptr;
    RKSkeletonAnimation* _sphygmomanometerScreen = nullptr;
};
