#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "game/shell/PBase.h"

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Bone;
class ParticleSystem;
} // namespace engine

class KVModalDialog;
class RKBase;
class RKLayer;
class RKLayerJson;
class RKSkeletonAnimation;
class RKSprite;
class RKTouchEvent;

// The bath, scene 6. A thermometer checks the water, a dialog shows the temperature, a hand carries the
// baby into the tub; then soap, shower, towel and comb wash and dry the baby and light their stars by
// their rules, the toy button slides the toy frame in and out, and bubbles rise and pop. With every
// star lit the Next button shows once.
//
// The tools, the hair, the blots and the toy frame are the layout's nodes; the soap targets, foam,
// drops, bubbles and the hint hand are made here as the layout's or the baby's children. The pointers
// below refer to those children (null when the layout lacks the part); the temperature dialog, which
// removes itself after closing, is held counted.
//
// The toys float in a physics world the scene owns, stepped every frame from set-up: 32 layout units a
// metre, the tub, a box round the visible screen and one body per toy, all in the layout's space, and at
// most one spring joint pulling a toy to the finger. The scene is the world's contact listener (it
// ignores every contact) and deletes the world, its bodies and its joint before its own nodes go.
// Main thread only.
class P006 : public PBase, public b2ContactListener {
public:
    static constexpr GameNumber NUMBER = 6;
    static constexpr const char* LAYOUT_FILE = "game/json/p006.json";
    static constexpr const char* DIALOG_FILE = "game/json/temperatureDialog.json";
    static constexpr int SOAP_TAG = 101;
    static constexpr int SHOWER_TAG = 102;
    static constexpr int TOY_BUTTON_TAG = 103;
    static constexpr int TOWEL_TAG = 104;
    static constexpr int COMB_TAG = 105;
    static constexpr int TOOL_COUNT = 5;
    static constexpr int HELD_TOOL_Z_ORDER = 900;
    static constexpr float FRAME_SLIDE = 140.0f;
    static constexpr float BUBBLE_INTERVAL = 3.0f;
    // From the end of the entrance.
    static constexpr float THERMOMETER_DELAY = 1.0f;
    static constexpr float DIALOG_DELAY = 2.5f;
    static constexpr float DIALOG_SHOWN = 4.0f;
    static constexpr float HAND_LIFT = 1100.0f;
    static constexpr const char* SHAPES_FILE = "game/P006/ToyWorld.plist";
    static constexpr float PIXELS_PER_METRE = 32.0f;
    static constexpr float JOINT_FREQUENCY = 5.0f;
    static constexpr float JOINT_DAMPING = 0.7f;
    static constexpr float JOINT_FORCE_PER_MASS = 1000.0f;
    static constexpr int HELD_TOY_Z_ORDER = 200;
    static constexpr int FREE_TOY_Z_ORDER = 145;

    ~P006() override;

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

    // ---- services of the tools and toys
    void showStarOfTool(RKSprite* tool);
    void judgeFinish();
    // The point is in world space.
    void showTip(const engine::Vec2& point);
    void hideTip();
    void showMagicParticle(const engine::Vec2& point);
    // The bones prefix01, prefix02, ... up to the first the skeleton lacks.
    static std::vector<engine::Bone*> findBonesOfSkeleton(RKSkeletonAnimation* skeleton, const std::string& prefix,
                                                          int digits);

    // ---- the entrance and the baby
    void showTnermometer();
    void showThermometerDialogLayer();
    void showBaby();
    void babyAnimationCompleted(int track, int loopCount);

    // ---- bubbles
    void createBuble();
    void onBubleClicked(engine::Node* node, RKTouchEvent* event);

    // ---- tools
    bool onToolTouchAble(engine::Node* node, RKTouchEvent* event);
    bool onToolWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void onToolTouchEnded(engine::Node* node, RKTouchEvent* event);
    void turnOffOtherTools(RKSprite* tool);
    void turnOnAllTools();
    void beginShower(float elapsed);
    void judgeStar(RKSprite* tool);

    // ---- physics and toys
    void tick(float dt);
    void createPhysicToy(RKSprite* toy);
    void removeMouseJoint();
    bool onToyItemTouchAble(engine::Node* node, RKTouchEvent* event);
    bool onToyItemWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void onToyItemToucheEnded(engine::Node* node, RKTouchEvent* event);
    bool onToyTouchAble(engine::Node* node, RKTouchEvent* event);
    bool onToyWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void onToyToucheEnded(engine::Node* node, RKTouchEvent* event);

    // ---- what tests read
    RKSkeletonAnimation* getBaby() const { return _baby; }
    RKSprite* getTool(int tag) const;
    RKSprite* getToyFrame() const { return _toyFrame; }
    RKSprite* getHair() const { return _hair; }
    RKSprite* getHintHand() const { return _hintHand; }
    KVModalDialog* getTemperatureDialog() const { return _temperatureDialog.get(); }
    const std::vector<RKSprite*>& getSoapTargets() const { return _soapTargets; }
    const std::vector<RKSprite*>& getBlots() const { return _blots; }
    const std::vector<RKSprite*>& getFoams() const { return _foams; }
    const std::vector<RKSprite*>& getDrops() const { return _drops; }
    bool isFrameOut() const { return _frameOut; }
    bool isFrameOpen() const { return _frameOpen; }
    bool isFinished() const { return _finished; }
    bool isShowering() const { return _showering; }
    b2World* getWorld() const { return _world.get(); }
    b2Body* getTubBody() const { return _tubBody; }
    b2MouseJoint* getMouseJoint() const { return _mouseJoint; }
    const std::vector<RKSprite*>& getToys() const { return _toys; }

private:
    using TouchQueryHandler = bool (P006::*)(engine::Node*, RKTouchEvent*);
    using TouchEndedHandler = void (P006::*)(engine::Node*, RKTouchEvent*);

    // Movable without the move effect, answering by the three handlers.
    void makeDraggable(RKBase* part, TouchQueryHandler ableHandler, TouchQueryHandler moveHandler,
                       TouchEndedHandler endedHandler);
    void initSceneThing();
    void initTools();
    void initTool(RKSprite* tool);
    void initShowerParticle(RKSprite* shower);
    void initToyItems();
    void initPhysicWorld();
    void addScreenBox();
    void initToyItem(RKSprite* item);
    RKSprite* makeToy(RKSprite* item, const engine::Vec2& point);
    // The spring from the screen box to the toy's body, aimed at a point of the layout.
    void grabToy(RKSprite* toy, const engine::Vec2& point);
    void aimMouseJoint(const engine::Vec2& point);
    engine::Vec2 fingerInLayout(const RKTouchEvent* event) const;
    void initHintHand();
    void initBubbleStartPoints();
    void initBaby();
    void initBathState();
    void initHair();
    void initSoapTargets();
    void initBlots();
    void initDrops();
    void bindToBaby(engine::Node* node, const std::string& bone);
    void initThermometerDialogLayer();
    void closeThermometerDialog();

    void babyPlays(const char* animation, bool loop, int track);
    void popBubble(engine::Node* bubble);

    // Taking, moving and releasing, by tool.
    void takeTool(RKSprite* tool, const engine::Vec2& point);
    void slideToyFrameIn();
    void slideToyFrameBack();
    void slideToyFrame(const char* sound, float dx, std::function<void()> done);
    void moveTool(RKSprite* tool, const engine::Vec2& point);
    void soapTargets(RKSprite* soap);
    void soapBlotsUnderFoam();
    void wetDropsUnder();
    void dryWithTowel(RKSprite* towel);
    void rubOffFoam(RKSprite* foam);
    void combHair(RKSprite* comb);
    void finishCombing(RKSprite* comb);
    void returnTool(RKSprite* tool);
    void stopShower();
    void judgeShowerStar(RKSprite* shower);
    void judgeTowelStar(RKSprite* towel);
    bool isEveryBlotSoaped() const;
    bool isBabyDryAndClean() const;
    static bool isStarLit(RKSprite* tool);
    static RKSprite* starOf(RKSprite* tool);
    static void showPart(RKSprite* tool, const char* part, bool visible);
    engine::Vec2 babyPosition() const;

    RKSprite* _table = nullptr;
    RKSprite* _toyFrame = nullptr;
    bool _frameOut = false;
    bool _frameOpen = false;
    std::vector<RKSprite*> _tools;
    RKSkeletonAnimation* _baby = nullptr;
    RKSprite* _hair = nullptr;
    std::vector<RKSprite*> _soapTargets;
    std::vector<RKSprite*> _blots;
    std::vector<RKSprite*> _foams;
    std::vector<RKSprite*> _drops;
    engine::ParticleSystem* _showerParticle = nullptr;
    // The shower's spray area, "judgeRect".
    engine::Node* _showerSpray = nullptr;
    engine::ParticleSystem* _magicParticle = nullptr;
    engine::ParticleSystem* _bubblePopParticle = nullptr;
    RKSprite* _hintHand = nullptr;
    bool _finished = false;
    bool _showering = false;
    RKSkeletonAnimation* _thermometer = nullptr;
    engine::Vec2 _thermometerPosition;
    engine::RefPtr<RKLayerJson> _temperatureLayout;
    engine::RefPtr<KVModalDialog> _temperatureDialog;
    RKLayer* _hand = nullptr;
    std::vector<engine::Vec2> _bubbleStartPoints;

    std::unique_ptr<b2World> _world;
    b2Body* _tubBody = nullptr;
    b2Body* _screenBox = nullptr;
    b2MouseJoint* _mouseJoint = nullptr;
    std::vector<RKSprite*> _toys;
    RKSprite* _currentToy = nullptr;
};
