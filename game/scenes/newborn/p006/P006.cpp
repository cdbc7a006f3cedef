/*
 * Builds the bath scene from its layout and offers the hint, sparkle and bone search that its
 * tools and toys can call. setUpScene prepares the parts, the physics world and the baby in that
 * order, then starts the repeating bubbles and, if there is a world, the step for each frame. The
 * thermometer and its dialog wait until onSceneShown. Parts the layout lacks stay null, and the
 * hint and sparkle services then do nothing. The snapshot hooks hide an extended toy frame for the
 * picture and bring it back afterwards.
 */
#include "game/scenes/newborn/p006/P006.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/scenes/mother/p003/P003.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"

using engine::Vec2;

namespace {

const PLoader bathLoader(P006::NUMBER, &P006::createScene, &P006::asyncLoadSceneResource);

constexpr const char* kMagicFile = "particles/magic.plist";
constexpr const char* kBubblePopFile = "particles/balloonClick.plist";
constexpr const char* kHintFile = "game/common/arrow001.png";
constexpr int kMagicZOrder = 300;
constexpr int kHintZOrder = 200;
constexpr int kBubblePopZOrder = 200;
constexpr int kBubbleStartCount = 5;
constexpr const char* kPhysicsStepKey = "P006::tick";

// A stopped particle system in the layout, or null with a line.
engine::ParticleSystem* addStoppedParticle(engine::Node* layout, const char* file, int z, bool free) {
    engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(file);
    if (!particle) {
        RKLog::line("addStoppedParticle", std::string("cannot read ") + file);
        return nullptr;
    }
    if (free) {
        particle->setPositionType(engine::ParticleSystem::PositionType::FREE);
    }
    layout->addChild(particle, z);
    // Kept in the layout but silent until resetSystem starts it, as showMagicParticle does.
    particle->stopSystem();
    return particle;
}

} // namespace

// The order matters: the step is unscheduled before its world goes, and the joint is removed while
// the world that owns it still exists. Deleting the world then frees the remaining bodies.
P006::~P006() {
    unschedule(kPhysicsStepKey);
    removeMouseJoint();
    _world.reset();
}

engine::Scene* P006::createScene(void* data) { return createSceneWith<P006>(data); }

void P006::asyncLoadSceneResource() { RKLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, {}); }

void P006::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

// Fails only when the base class does. A layout that cannot be loaded still gives true, leaving a
// scene without parts, bubbles or physics.
bool P006::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    initSceneJson(LAYOUT_FILE);
    if (!sceneJson) {
        return true;
    }
    initSceneThing();
    initPhysicWorld();
    initBaby();
    runActionRepeatForever(BUBBLE_INTERVAL, [this] { createBuble(); });
    if (_world) {
        schedule([this](float dt) { tick(dt); }, 0, kPhysicsStepKey);
    }
    return true;
}

void P006::initSceneThing() {
    _table = LayoutParts::sprite(sceneJson, "table");
    if (_table) {
        _table->setPosition(visibleOrigin - Vec2(0, 100));
    }
    initTools();
    _magicParticle = addStoppedParticle(sceneJson, kMagicFile, kMagicZOrder, false);
    _toyFrame = LayoutParts::sprite(sceneJson, "toyFrame");
    initToyItems();
    RKLog::line("initSceneThing", "lightFileName == " + P003::getCurrentLightFileName());
    initHintHand();
    _thermometer = LayoutParts::skeleton(sceneJson, "thermometer");
    if (_thermometer) {
        // Keeps the layout's own position, read before the entrance begins.
        _thermometerPosition = _thermometer->getPosition();
    }
    _hand = LayoutParts::layer(sceneJson, "hand");
    turnOffOtherTools(nullptr);
    initBubbleStartPoints();
    _bubblePopParticle = addStoppedParticle(sceneJson, kBubblePopFile, kBubblePopZOrder, true);
}

void P006::initHintHand() {
    _hintHand = RKSprite::create(kHintFile);
    if (!_hintHand) {
        RKLog::line("initHintHand", std::string("cannot load ") + kHintFile);
        return;
    }
    sceneJson->addChild(_hintHand, kHintZOrder);
    _hintHand->setVisible(false);
}

// The nodes are mere markers: each position is copied, then the node is removed. Gaps are skipped,
// so without "bublePos03" four points remain.
void P006::initBubbleStartPoints() {
    for (int number = 1; number <= kBubbleStartCount; ++number) {
        engine::Node* place = LayoutParts::find(sceneJson, RKUtils::stringAddInt("bublePos", number, 2));
        if (place) {
            _bubbleStartPoints.push_back(place->getPosition());
            place->removeFromParent();
        }
    }
}

// The part must not be null. The handlers are member pointers wrapped together with this scene, so
// the part must not call them after the scene is gone.
void P006::makeDraggable(RKBase* part, TouchQueryHandler ableHandler, TouchQueryHandler moveHandler,
                         TouchEndedHandler endedHandler) {
    part->setMoveAble(true);
    part->setMoveEffect(false);
    part->setOnTouchAble(
        [this, ableHandler](engine::Node* node, RKTouchEvent* event) { return (this->*ableHandler)(node, event); });
    part->setOnWillMoveTo(
        [this, moveHandler](engine::Node* node, RKTouchEvent* event) { return (this->*moveHandler)(node, event); });
    part->setOnTouchEnded(
        [this, endedHandler](engine::Node* node, RKTouchEvent* event) { (this->*endedHandler)(node, event); });
}

void P006::onSceneShown() {
    PBase::onSceneShown();
    // Both delays start here, so the dialog comes 1.5 seconds after the thermometer.
    runActionDelay(THERMOMETER_DELAY, [this] { showTnermometer(); });
    runActionDelay(DIALOG_DELAY, [this] { showThermometerDialogLayer(); });
}

void P006::onSceneExit() { PBase::onSceneExit(); }

// ---- services

void P006::showTip(const Vec2& point) {
    if (!_hintHand) {
        return;
    }
    // Stops an earlier hint first, or its closing Hide would cut the new one short.
    _hintHand->stopAllActions();
    _hintHand->setRotation(90);
    _hintHand->setPosition(sceneJson->convertToNodeSpace(point) + Vec2(0, 50));
    _hintHand->setVisible(true);
    _hintHand->runAction(engine::Sequence::create(engine::Blink::create(2.0f, 5), engine::Hide::create()));
    Common::sound.play("Common:tips01");
}

void P006::hideTip() {
    if (_hintHand) {
        _hintHand->stopAllActions();
        _hintHand->setVisible(false);
    }
}

// The point is in the layout's space, as the particle is its child; showTip, in contrast, takes a
// world point and converts it.
void P006::showMagicParticle(const Vec2& point) {
    if (_magicParticle) {
        _magicParticle->setPosition(point);
        _magicParticle->resetSystem();
    }
}

// Counts from 1 and stops at the first gap: with bones 01, 02 and 04 it returns two. The bones
// still belong to the skeleton, so the pointers must not outlive it.
std::vector<engine::Bone*> P006::findBonesOfSkeleton(RKSkeletonAnimation* skeleton, const std::string& prefix,
                                                     int digits) {
    std::vector<engine::Bone*> bones;
    if (!skeleton) {
        return bones;
    }
    for (int number = 1;; ++number) {
        engine::Bone* bone = skeleton->findBone(RKUtils::stringAddInt(prefix.c_str(), number, digits));
        if (!bone) {
            return bones;
        }
        bones.push_back(bone);
    }
}

// ---- snapshot hooks

void P006::onSnapshotBefore() {
    // onSnapshotAfter tests the same flag, so _frameOut must not change between the two hooks, or
    // the frame could stay hidden.
    if (_frameOut) {
        setVisibleWithNode(_toyFrame, false);
    }
    PBase::onSnapshotBefore();
}

void P006::onSnapshotAfter() {
    if (_frameOut) {
        setVisibleWithNode(_toyFrame, true);
    }
    PBase::onSnapshotAfter();
}

void P006::onSnapshotClosed() { PBase::onSnapshotClosed(); }
