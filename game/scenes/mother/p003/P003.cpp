/*
 * Sets the scene up from its layout and connects the room to the base class's life cycle.
 * setUpScene loads the layout and, if that worked, initSceneThing prepares the column, the panel,
 * the tip finger, the room and the particles. The snapshot hooks hide the controls around a
 * picture, so only the room is in it.
 */
#include "game/scenes/mother/p003/P003.h"

#include "engine/nodes/ParticleSystemQuad.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKLayerJsonPreload.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKLog.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/PLoader.h"

namespace {

// Built during static initialization, which hands the scene number and its two entry functions to
// the loader before any scene exists.
const PLoader babyRoomLoader(P003::NUMBER, &P003::createScene, &P003::asyncLoadSceneResource);

constexpr const char* kTipFingerKey = "tipFinger";

} // namespace

std::string P003::m_currentLightFileName;

P003::~P003() = default;

engine::Scene* P003::createScene(void* data) { return createSceneWith<P003>(data); }

void P003::asyncLoadSceneResource() { RKLayerJsonPreload::getInstance()->asyncPreload(LAYOUT_FILE, nullptr, {}); }

void P003::initSceneJson(const std::string& file) { PBase::initSceneJson(file); }

bool P003::setUpScene() {
    if (!PBase::setUpScene()) {
        return false;
    }
    initSceneJson(LAYOUT_FILE);
    // A layout that fails to load leaves an empty scene, yet set-up still reports success.
    if (sceneJson) {
        initSceneThing();
    }
    return true;
}

void P003::initSceneThing() {
    initCategoryColumn();
    initOrnamentPanel();
    _tipFinger = LayoutParts::sprite(sceneJson, kTipFingerKey);
    hideTipFinger();
    initRoom();
    initMagicParticle();
}

// The handlers are member pointers, called on this scene through the captured this.
void P003::makeClickable(RKBase* part, TouchAbleHandler ableHandler, TouchEndedHandler endedHandler) {
    part->setClickAble(true);
    part->setClickEffect(false);
    part->setOnTouchAble(
        [this, ableHandler](engine::Node* node, RKTouchEvent* event) { return (this->*ableHandler)(node, event); });
    part->setOnTouchEnded(
        [this, endedHandler](engine::Node* node, RKTouchEvent* event) { (this->*endedHandler)(node, event); });
}

void P003::onSceneShown() {
    PBase::onSceneShown();
    Common::sound.play("P003:voice10");
}

void P003::onSceneExit() { PBase::onSceneExit(); }

void P003::hideTipFinger() {
    if (_tipFinger) {
        _tipFinger->stopAllActions();
        _tipFinger->setVisible(false);
    }
}

// ---- snapshot hooks

void P003::onSnapshotBefore() {
    setVisibleWithNode(_categoryColumn, false);
    setVisibleWithNode(_ornamentPanel, false);
    setVisibleWithNode(_tipFinger, false);
    PBase::onSnapshotBefore();
}

// The tip finger is left out on purpose of the returning parts: it stays hidden after a snapshot.
void P003::onSnapshotAfter() {
    setVisibleWithNode(_categoryColumn, true);
    setVisibleWithNode(_ornamentPanel, true);
    PBase::onSnapshotAfter();
}

void P003::onSnapshotClosed() { PBase::onSnapshotClosed(); }
