#include "game/scenes/mother/p001/P001.h"

#include "framework/layout/RKSkeletonAnimation.h"

namespace {

constexpr const char* kBottle = "bottleSpine";

} // namespace

void P001::initBottleEvents() {
    RKSkeletonAnimation* bottle = sceneSkeleton(kBottle);
    if (!bottle) {
        return;
    }
    bottle->noClickMoveEffect();
    bottle->saveCurrentPosition();
    bottle->setOnTouchAble([this](engine::Node* node, RKTouchEvent* event) { return bottleSpineOuTouchAble(node, event); });
    bottle->setOnWillMoveTo([](engine::Node*, RKTouchEvent*) { return true; });
}

void P001::setFruitBottleState(int state) {
    RKSkeletonAnimation* bottle = sceneSkeleton(kBottle);
    if (!bottle || state != BOTTLE_EMPTY) {
        return;
    }
    bottle->setSlotsToSetupPose();
    bottle->playAnimation("aniIdle01", false, 0);
    bottle->setUserTag(static_cast<float>(BOTTLE_EMPTY));
}

int P001::getFruitBottleState() const {
    const RKSkeletonAnimation* bottle = sceneSkeleton(kBottle);
    return bottle && bottle->getUserTag() == static_cast<float>(BOTTLE_EMPTY) ? BOTTLE_EMPTY : BOTTLE_FULL;
}

bool P001::bottleSpineOuTouchAble(engine::Node*, RKTouchEvent*) {
    if (isCombGateClosed()) {
        Common::sound.play("Common:pickRong");
        pointAtComb();
    }
    return false;
}
