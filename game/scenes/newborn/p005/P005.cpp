/*
 * Runs a check-up scene for a baby: it finds the layout's parts, gives the tools their touch
 * callbacks and steers the scene by its timelines. Setting up loads the layout first, because each
 * later lookup reads it. Once shown, the scene is locked while its first timeline plays. Events
 * set in the timelines come back by name, and they unlock the scene, bring up the card and start
 * the finish. The tools share one set of callbacks and are told apart by their index in the tool
 * array, which each sprite carries as its tag.
 */
#include "game/scenes/newborn/p005/P005.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/timeline/EventFrame.h"
#include "framework/layout/RKActionTimeline.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "game/shell/ArrowTipAction.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"

using engine::Vec2;

namespace {

// Nothing else here uses this object. Constructing it, before the game starts, is what hands the
// scene's number, its factory and its preload function to PLoader.
const PLoader checkUpLoader(P005::NUMBER, &P005::createScene, &P005::asyncLoadSceneResource);

constexpr float FINISH_DELAY_SECONDS = 1.5f;
constexpr int NEXT_BUTTON_VALUE = 3;
constexpr const char* DRESS04_SLOT = "dress04";
constexpr const char* DRESS04_FILE = "game/P008/baby/dress04/clothes01_dress04.png";
constexpr const char* DRESS05_SLOT = "dress05";
constexpr const char* DRESS05_FILE = "game/P008/baby/dress05/clothes01_dress05.png";
constexpr const char* SLOT_PIXEL_FORMAT = "RGBA8888";

void hideNode(engine::Node* node) {
    if (node) {
        node->setVisible(false);
    }
}

} // namespace

P005::~P005() = default;

engine::Scene* P005::createScene(void* data) { return PBase::createSceneWith<P005>(data); }

void P005::asyncLoadSceneResource() { RKLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, {}); }

void P005::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

bool P005::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    initSceneJson(LAYOUT_FILE);
    // Without a layout the set-up fails here, before any part is looked up or any tool armed.
    if (!sceneJson) {
        return false;
    }
    initVariable();
    initEvent();
    return true;
}

void P005::initVariable() {
    _baby = skeletonPart("baby_skeleton");
    if (_baby) {
        _baby->setSlotTexture(DRESS04_SLOT, DRESS04_FILE, SLOT_PIXEL_FORMAT, false);
        _baby->setSlotTexture(DRESS05_SLOT, DRESS05_FILE, SLOT_PIXEL_FORMAT, false);
    }
    _mosquito1 = skeletonPart("mosquito1");
    _mosquito2 = skeletonPart("mosquito2");
    for (RKSkeletonAnimation* mosquito : {_mosquito1, _mosquito2}) {
        // Each part may be null when the layout lacks it, so it is checked before use here and in
        // the methods below.
        if (mosquito) {
            mosquito->setUserTag(0);
        }
    }
    createMucusSpots();
    createBites();
    createHints();
    _toolBar = layerPart("ToolBar");
    setToolBarTag(0);
    _heightLabel = LayoutParts::find<engine::Label>(sceneJson, "height");
    _weightLabel = LayoutParts::find<engine::Label>(sceneJson, "weight");
    _babyEvent = layerPart("baby_event");
    _injectorContainer = layerPart("InjectorContainer");
    _injectorPutEvent = layerPart("injectorPutEvent");
    _injectorHandle = layerPart("injectorHandle");
    _injectorSkeleton = skeletonPart("injectorSkeleton");
    _machineContainer = layerPart("MachineContainer");
    drawMeasuredValues();
    initCardLabels();
}

void P005::initCardLabels() {
    for (const char* key : {"heightInCard", "weightInCard"}) {
        if (auto* label = LayoutParts::find<engine::Label>(sceneJson, key)) {
            // The card's labels start empty, whatever text the layout holds. With left and bottom
            // alignment, a text set later grows to the right from a fixed corner.
            label->setString("");
            label->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::BOTTOM);
        }
    }
}

void P005::initEvent() {
    findTools();
    resetUnguent();
    if (_injectorHandle) {
        _injectorHandle->setOnWillMoveTo(
            [this](engine::Node* node, RKTouchEvent* event) { return injectorOnWillMoveTo(node, event); });
        // The handle slides sideways only, so a finger that drifts up or down does not lift it off
        // its line.
        _injectorHandle->setHorizontalMove(true);
        _injectorHandle->setVerticalMove(false);
    }
    initClothEvents();
}

void P005::findTools() {
    _closeJar = part("closeJar");
    _openJar = part("openJar");
    for (int tool = 0; tool < P005_Tool_Count; ++tool) {
        _tools[tool] = part(P005_Tool_Key[tool]);
        // A tool with an empty shadow name has no shadow. Its entry becomes null, which
        // setToolShadowState checks for.
        _shadows[tool] = *P005_Tool_Shadow[tool] ? part(P005_Tool_Shadow[tool]) : nullptr;
        armTool(tool);
    }
}

void P005::armTool(int tool) {
    RKSprite* sprite = _tools[tool];
    if (!sprite) {
        return;
    }
    // The tool's place, angle and scale are saved while it still lies as the layout put it. Once
    // it has been dragged, they could no longer be read from the node.
    sprite->saveCurrentPosition();
    sprite->saveCurrentRotation();
    sprite->saveCurrentScale();
    sprite->noClickMoveEffect();
    sprite->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return toolOnTouchAble(node, event); });
    sprite->setOnWillMoveTo(
        [this](engine::Node* node, RKTouchEvent* event) { return toolOnWillMoveTo(node, event); });
    sprite->setOnTouchEnded([this](engine::Node* node, RKTouchEvent* event) { toolOnTouchEnd(node, event); });
    sprite->setUserTag(0);
    // The callbacks are the same for each tool and receive only the node, so the tag holds the
    // index into _tools and _shadows.
    sprite->setTag(tool);
    setToolUseState(tool, false);
}

void P005::onSceneShown() {
    PBase::onSceneShown();
    if (!sceneJson) {
        return;
    }
    // The whole layout is locked while the opening timeline runs. beginSceneAnimation unlocks it
    // when the event putStorkFinish arrives, so that event must stay in the timeline.
    sceneJson->setEnabled(false, true);
    Common::sound.play("P005:voice14");
    readyToWater();
    playJsonAction("putStork", sceneEventHandler());
}

void P005::onSceneExit() { PBase::onSceneExit(); }

void P005::OnActionTimeLineFrame(const std::string& event) {
    // The names must match the events in the layout's timelines letter for letter. An unknown name
    // is ignored.
    if (event == "putStorkFinish") {
        beginSceneAnimation();
    } else if (event == "cardInEnd") {
        showCard();
    } else if (event == "bowknotOver") {
        finishScene();
    }
}

void P005::beginSceneAnimation() {
    Common::sound.play("P005:voice15");
    playBabyAnimation(P005_baby_Idle);
    sceneJson->setEnabled(true, true);
    hideNode(part("left_hand"));
    hideNode(part("right_hand"));
    hideNode(layerPart("BlackBg"));
}

void P005::finishScene() {
    Common::sound.play("P005:voice20");
    Common::sound.play("General:change");
    playBabyAnimation(P005_baby_Smile);
    if (RKSprite* clothLeft = part("cloth_left")) {
        playParticle(clothLeft, "particles/apear.plist", contentCentre(clothLeft));
    }
    // The tool bar is locked at once, so no tool can be used in the 1.5 seconds before the Next
    // button appears.
    setToolBarEnabled(false);
    delayActionCallFun(FINISH_DELAY_SECONDS, [this] {
        Common::sound.play("Common:finish");
        showNextButton(getGameNumber(), NEXT_BUTTON_VALUE, true);
    });
}

std::function<void(const std::string&)> P005::sceneEventHandler() {
    return [this](const std::string& event) { OnActionTimeLineFrame(event); };
}

engine::Action* P005::delayActionCallFun(float seconds, std::function<void()> function) {
    // The wait runs as an action of the scene node, so it stops together with the scene. The
    // returned action lets a caller cancel it earlier.
    return runAction(
        engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(function))));
}

void P005::playJsonAction(const std::string& name, std::function<void(const std::string&)> callback) {
    if (!sceneJson) {
        return;
    }
    RKLayerJson::TimelineHook hook;
    // Without a callback the hook stays empty and the timeline plays with no listener.
    if (callback) {
        hook = [callback](RKActionTimeline* timeline) {
            // The frame callback keeps its own copy of the function, because it fires long after
            // this method has returned.
            timeline->setFrameEventCallFunc([callback](engine::Frame* frame) {
                // A timeline also reports frames of other kinds. Only event frames carry a name to
                // pass on.
                if (auto* eventFrame = dynamic_cast<engine::EventFrame*>(frame)) {
                    callback(eventFrame->getEvent());
                }
            });
        };
    }
    if (!sceneJson->playAnimationOnly(name.c_str(), false, false, nullptr, hook)) {
        RKLog::line("P005::playJsonAction", "no timeline run " + name + " in " + LAYOUT_FILE);
    }
}

void P005::setEventEnableImmediately(engine::Node* node, bool enable) {
    RKBase* base = RKBase::convertToRKBase(node);
    if (!base) {
        return;
    }
    base->setEnabled(enable, true);
    // Disabling stops new touches only. A drag already under way is cancelled as well, or it would
    // go on moving the node.
    if (!enable) {
        base->cancelThisTouch(nullptr);
    }
}

void P005::setToolStateSign(int tool, bool show) {
    // The jar has two nodes, closed and open, and its sign hangs on the closed one and not on the
    // sprite in the tool array.
    RKSprite* owner = tool == P005_Tool_Jar ? _closeJar : getTool(tool);
    auto* sign = owner ? dynamic_cast<RKSprite*>(owner->getChildByName("sign")) : nullptr;
    if (!sign) {
        return;
    }
    sign->setVisible(show);
    if (show) {
        showStarAni(sign);
    }
}

void P005::setToolShadowState(int tool, bool show) {
    // The range is tested before the array is read, so a number that stands for no tool does
    // nothing.
    if (tool >= 0 && tool < P005_Tool_Count && _shadows[tool]) {
        _shadows[tool]->setVisible(show);
    }
}

void P005::playBabyAnimation(int state) {
    if (!_baby) {
        return;
    }
    switch (state) {
    case P005_baby_Idle:
        _baby->playAnimation("aniChangeidle", true, 0);
        break;
    case P005_baby_Smile:
        // The looping idle animation is cleared first, so that the smile starts at once. It plays
        // a single time, and the queued idle then loops again.
        _baby->stopAnimation(0);
        _baby->addAnimation("aniChangesmile", false, 0, 0);
        _baby->addAnimation("aniChangeidle", true, 0, 0);
        Common::sound.play("P005:babySmile");
        break;
    case P005_baby_Cry:
        _baby->playAnimation("aniCry", true, 0);
        Common::sound.play("General:babyCry");
        break;
    default:
        break;
    }
}

RKSprite* P005::part(const char* key) const { return LayoutParts::sprite(sceneJson, key); }

RKLayer* P005::layerPart(const char* key) const { return LayoutParts::layer(sceneJson, key); }

RKSkeletonAnimation* P005::skeletonPart(const char* key) const { return LayoutParts::skeleton(sceneJson, key); }

// The point is in the node's own space, as a child or particle placed on it needs: a size of 200
// by 80 gives (100, 40). The node must not be null.
Vec2 P005::contentCentre(engine::Node* node) const {
    const engine::Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

bool P005::touchRectsMeet(RKSprite* tool, RKLayer* area) {
    // Both rectangles are taken in world space, because the tool and the area may have different
    // parents. If either is missing, they do not meet.
    return tool && area && tool->getContentRectInWorld().intersectsRect(area->getContentRectInWorld());
}
