// The treatments after the gown, as far as the scene's frame needs them: their nodes and skeletons
// set up, their tools answering the shared feedback and gates, and refusing.
#include "game/scenes/mother/p004/P004.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "game/shell/LayoutParts.h"

void P004::initMicroJson() {}

void P004::updateMicroscope(float) {}

void P004::initTreatmentNodes() {
    for (const char* key : {"needle_pin", "oxygenMask_pin"}) {
        if (RKSprite* proxy = LayoutParts::sprite(sceneJson, key)) {
            proxy->saveCurrentPosition();
        }
    }
    if (RKSprite* syringe = LayoutParts::sprite(sceneJson, "bloodLettSpr")) {
        syringe->saveCurrentPosition();
        syringe->saveCurrentRotation();
    }
    if (RKLayer* injector = LayoutParts::layer(sceneJson, "injectorAnimAnchor")) {
        injector->saveCurrentPosition();
        injector->saveCurrentRotation();
    }
    if (RKSprite* blood = LayoutParts::sprite(sceneJson, "bloodslide")) {
        blood->setScale(0);
    }
    if (RKSprite* slide = LayoutParts::sprite(sceneJson, "slide")) {
        slide->saveCurrentPosition();
        slide->setPositionX(slide->getPositionX() - 500);
    }
}

void P004::initTreatmentSkeletons() {
    if (RKSkeletonAnimation* syringe = LayoutParts::skeleton(sceneJson, "bloodLettingAnim")) {
        syringe->saveCurrentPosition();
        syringe->saveCurrentRotation();
        syringe->setCompleteListener([](int, int) {});
        syringe->pauseAnimation(syringe->playAnimation("aniEmpty", false, 0));
    }
    if (RKSkeletonAnimation* drip = LayoutParts::skeleton(sceneJson, "transfusionAnim")) {
        drip->setCompleteListener([](int, int) {});
    }
    if (RKLayer* dripLayer = LayoutParts::layer(sceneJson, "transfusionAnim_layer")) {
        dripLayer->saveCurrentPosition();
    }
    if (RKSkeletonAnimation* injector = LayoutParts::skeleton(sceneJson, "injectorAnim")) {
        injector->saveCurrentPosition();
        injector->saveCurrentRotation();
        injector->setCompleteListener([](int, int) {});
    }
}

void P004::initPinHand() {
    if (RKSprite* hand = LayoutParts::sprite(sceneJson, "pin_hand")) {
        hand->noClickMoveEffect();
        hand->setTag(0);
        hand->setEnabled(false, true);
    }
}

void P004::installTreatmentCallbacks() {
    const struct {
        RKSprite* tool;
        int waitState;
    } tools[] = {{_blood, WAIT_BLOOD}, {_oxygenMask, WAIT_OXYGEN}, {_transfusion, WAIT_TRANSFUSION},
                 {_anaesthesia, WAIT_ANAESTHESIA}};
    for (const auto& entry : tools) {
        if (!entry.tool) {
            continue;
        }
        RKSprite* tool = entry.tool;
        const int waitState = entry.waitState;
        tool->setOnTouchAble([this, tool, waitState](engine::Node*, RKTouchEvent* event) {
            return onProxyToolTouch(tool, waitState, event);
        });
        tool->setOnWillMoveTo([](engine::Node*, RKTouchEvent*) { return false; });
        tool->setOnTouchEnded([](engine::Node*, RKTouchEvent*) {});
    }
}

bool P004::onProxyToolTouch(RKSprite*, int waitState, RKTouchEvent*) {
    _touchCorrectTools(waitState);
    return false;
}
