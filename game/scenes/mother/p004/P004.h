#pragma once

#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/nodes/RenderTexture.h"
#include "framework/nodes/RKSprite.h"
#include "game/shell/PBase.h"

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace engine {
class LayerColor;
class RenderTexture;
class Scene;
class Touch;
class TrackEntry;
} // namespace engine

class KVModalDialogEx;
class RKLayer;
class RKLayerJson;
class RKSkeletonAnimation;
class RKSprite;
class RKTouchEvent;

// The hospital treatment, scene 4: the mother on the bed, five tools in holders below her. A per-frame
// state machine decides which treatment is due: the gown first (her jewellery goes into a box the
// player fills), then the blood sample, the oxygen mask and the transfusion in a shuffled order, last
// the anaesthesia, after which she sleeps, the drape closes and the Next button shows. A finished
// treatment lights its tool's star; one taken out of turn or repeated re-queues the one that was due.
//
// State lives on the nodes as the treatments left it: a tool's engine tag is 1 while its treatment
// started in the current touch, its star's engine tag 1 once it is finished, the star's user data
// STAR_ANIMATED once its star animation ran. Every layout part is looked up once at set-up; a missing
// one is logged and the steps that need it are skipped. The scene holds its parts weakly through its
// layouts (children); the box dialog is a child too. Main thread only.
class P004 : public PBase {
public:
    // P004::GameState: even values set up a hint, odd ones wait for a tool.
    enum GameState {
        STATE_NONE = 0,
        GOWN_DUE = 2,
        WAIT_GOWN = 3,
        BOX_FINISHED = 4,
        BLOOD_DUE = 6,
        WAIT_BLOOD = 7,
        MICROSCOPE_BUILD = 8,
        MICROSCOPE_OPEN = 9,
        MICROSCOPE_CLOSE = 10,
        OXYGEN_DUE = 12,
        WAIT_OXYGEN = 13,
        ANAESTHESIA_DUE = 14,
        WAIT_ANAESTHESIA = 15,
        TRANSFUSION_DUE = 16,
        WAIT_TRANSFUSION = 17,
        ANAESTHESIA_RUNNING = 18,
    };
    // P004::CollideType: the hit tests of _collideWithChar.
    enum CollideType {
        COLLIDE_GOWN = 0,
        COLLIDE_BLOOD_ARM = 1,
        COLLIDE_INJECTOR_ARM = 2,
        COLLIDE_NEEDLE_HAND = 3,
        COLLIDE_OXYGEN_MOUTH = 4,
    };

    static constexpr GameNumber NUMBER = 4;
    static constexpr const char* LAYOUT_FILE = "game/json/p004.json";
    static constexpr const char* BOX_LAYOUT_FILE = "game/json/p004_shoushi.json";
    static constexpr const char* CASKET_FILE = "game/P004/casket_Close.png";
    static constexpr const char* GESTURE_HAND_FILE = "game/common/shouzhi.png";
    static constexpr const char* FINISH_LOG = "show nextBtn!!!!!!!!!!!";
    static constexpr int STAR_ANIMATED = 110;
    static constexpr int GESTURE_HAND_Z_ORDER = 3;
    static constexpr int PARTICLE_Z_ORDER = 100;
    static constexpr int BOX_DIALOG_Z_ORDER = 1;
    static constexpr float BLOOD_ARM_REACH = 20;
    static constexpr float INJECTOR_ARM_REACH = 20;
    static constexpr float NEEDLE_HAND_REACH = 20;
    static constexpr float OXYGEN_MOUTH_REACH = 10;
    static constexpr float TOOL_RETURN_TIME = 0.3f;
    static constexpr int MICROSCOPE_SHOW = 3;
    static const engine::Vec2 GOWN_TARGET;
    // The highest point the oxygen mask's and the needle's proxies follow the finger to.
    static const engine::Vec2 OXYGEN_CAP;
    static const engine::Vec2 NEEDLE_CAP;

    ~P004() override;

    static engine::Scene* createScene(void* data);
    static void asyncLoadSceneResource();

    GameNumber getGameNumber() override { return NUMBER; }
    void initSceneJson(const std::string& file) override;
    bool setUpScene() override;
    void onSceneShown() override;
    void onSceneExit() override;
    // One step of the state machine.
    void update(float dt) override;

    // ---- the state machine
    int getState() const { return _state; }
    const std::vector<int>& getTreatmentQueue() const { return _queue; }
    // Replaces the shuffled queue (taken from the back), for a chosen order of treatments.
    void setTreatmentQueue(std::vector<int> queue) { _queue = std::move(queue); }
    void _randomOneState();
    void _removeStateIfExist(int state);
    bool _isFourToolsComplete() const;
    void _touchCorrectTools(int own);
    // The gate of the tool's touches in the current state.
    bool isTouchRefused(RKSprite* tool) const;
    bool _collideWithChar(RKSprite* tool, int type);

    // ---- shared tool helpers
    void _makeArrowHint(const engine::Vec2& worldPoint);
    void _stopArrowHint();
    void _makeGestureAnim(const engine::Vec2& worldFrom, const engine::Vec2& worldTo, float delay);
    void _stopGestureAnim();
    void _dostarAnim(RKSprite* star);
    void _playStar(engine::Node* node, const std::string& file);
    void _playStarAtPos(const engine::Vec2& point, const std::string& file, float delay);
    void _enableAll(bool enabled);
    void _hideTool(RKSprite* tool, bool hide);
    static void centered(engine::Node* node, engine::Touch* touch);
    static void centeredAni(engine::Node* node, engine::Touch* touch);
    static void stopHeartBeatAndCentered(RKSprite* holder, engine::Touch* touch);
    static engine::Rect getWorldBoundingBox(engine::Node* node);
    static void layerChange(engine::Node* node, engine::Node* parent);
    bool canClick(engine::Node* node) const;
    void showNextBtn();
    void onMirelleAnimComplete(int track, int loopCount);

    // ---- gown and jewellery box
    void initShouShiJson();
    bool ongownTouch(engine::Node* node, RKTouchEvent* event);
    bool ongownWillMoveTo(engine::Node* node, RKTouchEvent* event);
    void ongownButtonClick(engine::Node* node, RKTouchEvent* event);
    void _onGownMove(RKSprite* gown);
    void _collectShouShi(RKSprite* gown);
    void _popupShouShiBox(RKSprite* gown);
    void shouShiBefore(RKSprite* jewel, engine::Touch* touch, RKSprite* target);
    void _placeShouShi(RKSprite* jewel, RKSprite* target);
    void shouShiAfter(RKSprite* jewel);
    void restoreTool(RKSprite* tool, bool tip, bool holder);
    void _setslotAlpha(float alpha);

    // ---- the treatments of the tools with a proxy
    void initMicroJson();
    bool onProxyToolTouch(RKSprite* tool, int waitState, RKTouchEvent* event);
    bool onProxyToolWillMoveTo(RKSprite* tool, RKTouchEvent* event);
    void onProxyToolTouchEnded(RKSprite* tool);
    void _onBloodMove(RKSprite* tool);
    void BloodToolRestore(RKSprite* tool, bool tip);
    void _onOxyGenMove(RKSprite* tool);
    void _onTransfusionMove(RKSprite* tool);
    void _onAnaesthesiaMove(RKSprite* tool);
    void ontransfusionAnimComplete(int track, int loopCount);
    void oninjectorAnimComplete(int track, int loopCount);
    void TransfusionToolRestore(RKSprite* tool, bool tip);
    void AnaesthesiaToolRestore(RKSprite* tool, bool tip);
    float getTimer() const { return _timer; }

    // ---- blood sample and microscope
    void onBloodLettingAnimComplete();
    bool onpinhandTouch(RKTouchEvent* event);
    bool onpinhandWillMoveTo(RKTouchEvent* event);
    // A pinch from one touch location to the other pushes blood: down and to the right, from 20
    // degrees (included) to 90 (excluded) below the horizontal.
    static bool isPushDirection(const engine::Vec2& from, const engine::Vec2& to);
    void _initCellPanel();
    bool onMicroCamWillMoveTo(RKTouchEvent* event);
    void _showOneCellFill();
    void onNextBtnButtonClick();
    RKLayerJson* getMicroscopeLayout() const { return _microLayout; }
    KVModalDialogEx* getMicroscopeDialog() const { return _microDialog; }
    RKSprite* getMicroscopeNext() const { return _microNext.get(); }
    engine::RenderTexture* getLensView() const { return _lensView.get(); }
    engine::RenderTexture* getCellPicture() const { return _cellPicture.get(); }
    const std::vector<engine::Node*>& getCellsToFind() const { return _cells; }

    // ---- what tests and the treatments read
    RKSprite* getGown() const { return _gown; }
    RKSkeletonAnimation* getMother() const { return _mother; }
    KVModalDialogEx* getBoxDialog() const { return _boxDialog; }
    RKLayerJson* getBoxLayout() const { return _boxLayout; }
    RKSprite* getCurrentTool() const { return _currentTool; }
    int getJewelsPlaced() const { return _jewelsPlaced; }

protected:
    P004() = default;
    friend class PBase;

private:
    struct Jewel {
        RKSprite* jewel = nullptr;
        RKSprite* target = nullptr;
    };

    void initGame();
    void initEvent();
    RKSprite* registerTool(const char* key, int waitState);
    void registerProxyTool(RKSprite* tool);
    void initTreatmentNodes();
    void initMother();
    void initTreatmentSkeletons();
    void initJewellery();
    void fillTreatmentQueue();
    void setHintTarget(const char* key, int waitState);
    void closeShouShiBox();
    void onJewelArrived(RKSprite* gown);
    // order: 1 for the first jewel placed since the box opened.
    void onJewelPlaced(RKSprite* jewel, int order);
    void returnJewel(RKSprite* jewel);
    // A finished tool back in its holder shows its star again.
    void lightFinishedStar(RKSprite* tool);
    void installTreatmentCallbacks();
    engine::Node* proxyOf(RKSprite* tool) const;
    engine::Vec2 arrowTargetOf(RKSprite* tool) const;
    int collideTypeOf(RKSprite* tool) const;
    void pickUpProxy(RKSprite* tool, engine::Touch* touch);
    void followFinger(RKSprite* tool, engine::Touch* touch);
    static void placeCapped(engine::Node* proxy, engine::Touch* touch, const engine::Vec2& cap);
    void startTreatment(RKSprite* tool);
    void returnProxyTool(RKSprite* tool);
    static bool takeToolForTreatment(RKSprite* tool);
    engine::Vec2 toolHomeFor(engine::Node* proxy, RKSprite* tool) const;
    void onOxygenTick(RKSprite* tool, float elapsed);
    void flyOxygenMaskHome(RKSprite* tool, std::function<void()> then);
    void startDrip();
    void playMother(const char* animation, bool loop);
    void initBloodSample();
    void drawBlood();
    void slideIn();
    void offerPinch(const engine::Vec2& slideWorld);
    void pushBlood();
    void finishSlide(engine::Touch* touch);
    void initMicroscopeNext();
    void keepInfoPanel();
    void initLens();
    engine::Node* findInPanel(const std::string& name) const;
    void buildMicroscopeView();
    bool makeRenderTextures(const engine::Size& window);
    void popBackdropIn();
    void moveReusedNodesIntoBackdrop();
    void placeMicroscopeNext();
    void lookThroughLens(float dt);
    void drawCellPicture();
    void drawLensView();
    void findCellUnderLens();
    void closeMicroscope();
    // The uniform shuffle of the treatments and the cells, on a generator seeded by the scenes' seed.
    template <typename T>
    static void shuffleInPlace(std::vector<T>& values);
    void updateMicroscope(float dt);
    // Out of turn or repeated: the treatment that was due comes back next, this one is not hinted again.
    void requeueOutOfTurn(RKSprite* tool, int ownHintState);
    bool gownRefused() const;
    bool anaesthesiaNotDue(RKSprite* tool) const;
    bool proxyToolRefused(RKSprite* tool) const;
    bool anaesthesiaRefused(RKSprite* tool) const;
    RKSprite* holderOf(RKSprite* tool) const;
    bool collideNodeWithBone(const char* nodeKey, const char* bone, float reach);
    bool gownOverMother(RKSprite* gown);
    engine::Vec2 toSceneSpace(const engine::Vec2& world) const;
    engine::Vec2 windowCentre() const;
    static int starTag(RKSprite* tool);
    static void setStarTag(RKSprite* tool, int tag);
    static RKSprite* starOf(RKSprite* tool);

    int _state = STATE_NONE;
    std::vector<int> _queue;
    std::map<int, RKSprite*> _holders;
    RKSprite* _hintTarget = nullptr;
    RKSprite* _currentTool = nullptr;

    RKSprite* _gown = nullptr;
    RKSprite* _blood = nullptr;
    RKSprite* _oxygenMask = nullptr;
    RKSprite* _transfusion = nullptr;
    RKSprite* _anaesthesia = nullptr;
    RKSkeletonAnimation* _mother = nullptr;
    RKSprite* _hintArrow = nullptr;
    RKSprite* _gestureHand = nullptr;
    engine::Vec2 _gestureFrom;
    RKSkeletonAnimation* _curtain = nullptr;
    engine::TrackEntry* _curtainEntry = nullptr;
    engine::Vec2 _gownTarget;
    engine::Vec2 _armTarget;
    engine::Vec2 _handTarget;
    engine::Vec2 _mouthTarget;
    float _timer = 0;
    RKSprite* _bloodProxy = nullptr;
    RKSprite* _oxygenPin = nullptr;
    RKSprite* _needlePin = nullptr;
    RKLayer* _injectorLayer = nullptr;
    RKSkeletonAnimation* _injector = nullptr;
    RKSkeletonAnimation* _drip = nullptr;
    RKLayer* _dripLayer = nullptr;
    RKSprite* _slide = nullptr;
    RKSprite* _bloodOnSlide = nullptr;
    RKSkeletonAnimation* _syringe = nullptr;
    engine::TrackEntry* _syringeEntry = nullptr;
    RKSprite* _pinHand = nullptr;
    engine::Vec2 _pinchStart;
    bool _pushSoundPlayed = false;

    // The microscope's layout and dialog are children of the scene; the frame, the Next button and
    // the information panel move into each visit's backdrop and are kept here between visits.
    RKLayerJson* _microLayout = nullptr;
    KVModalDialogEx* _microDialog = nullptr;
    RKSprite* _lens = nullptr;
    engine::RefPtr<RKSprite> _microFrame;
    engine::RefPtr<RKSprite> _microNext;
    engine::RefPtr<engine::Node> _infoPanel;
    engine::Vec2 _infoPanelWorld;
    engine::LayerColor* _backdrop = nullptr;
    engine::RefPtr<engine::RenderTexture> _lensView;
    engine::RefPtr<engine::RenderTexture> _cellPicture;
    std::vector<RKSprite*> _tally;
    std::vector<engine::Node*> _cells;

    std::vector<RKSprite*> _jewellery;
    int _jewelleryCollected = 0;
    RKLayerJson* _boxLayout = nullptr;
    KVModalDialogEx* _boxDialog = nullptr;
    std::vector<Jewel> _jewels;
    int _jewelsPlaced = 0;
};

template <typename T>
void P004::shuffleInPlace(std::vector<T>& values) {
    std::mt19937 generator(getShuffleSeed());
    for (std::size_t i = 1; i < values.size(); ++i) {
        std::uniform_int_distribution<std::size_t> pick(0, i);
        std::swap(values[i], values[pick(generator)]);
    }
}
