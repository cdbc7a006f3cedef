// The swaddling cloth: put on the baby it opens; the right flap is swiped over to the left, then the
// left flap over to the right, and the bow flies in.
#include "game/scenes/newborn/p005/P005.h"

#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"

namespace {

// How far the finger must swipe a flap across, in the flap layer's parent space.
constexpr float FLAP_SWIPE_DISTANCE = 200;

// Either picture may be null when the layout lacks it; the other one is still switched, so a
// missing picture never blocks the fold.
void swapFlapPictures(RKSprite* open, RKSprite* folded) {
    if (open) {
        open->setVisible(false);
    }
    if (folded) {
        folded->setVisible(true);
    }
}

} // namespace

// Sets both flaps up with the same touch start, which stops the cloth hints. Only the right flap
// gets its move handler here; the left one gets its own once the right is folded.
void P005::initClothEvents() {
    _clothRightEvent = layerPart("cloth_right_event");
    _clothLeftEvent = layerPart("cloth_left_event");
    for (RKLayer* flap : {_clothRightEvent, _clothLeftEvent}) {
        if (flap) {
            flap->setOnTouchAble([this](engine::Node*, RKTouchEvent*) {
                processGameArrowTip(P005_Tool_Cloth, false);
                return true;
            });
            flap->setHorizontalMove(false);
            flap->setVerticalMove(true);
        }
    }
    if (_clothRightEvent) {
        _clothRightEvent->setOnWillMoveTo(
            [this](engine::Node* node, RKTouchEvent* event) { return rightClothOnWillMoveTo(node, event); });
        _clothRightEvent->setOnTouchEnded(
            [this](engine::Node*, RKTouchEvent*) { processGameArrowTip(P005_Tool_Cloth, true); });
        _clothRightEvent->setEnabled(true, true);
    }
    // The left flap starts disabled, which fixes the folding order. pointClothHint reads the same
    // enabled states to choose the flap to point at.
    setEventEnableImmediately(_clothLeftEvent, false);
}

// When the cloth misses the baby it returns false before anything has changed. Otherwise the right
// flap is the enabled one, so the step hint requested here points at it.
bool P005::putCloth(RKSprite* cloth) {
    if (!touchRectsMeet(cloth, _babyEvent)) {
        return false;
    }
    Common::sound.play("P005:babycloth1");
    if (RKLayer* container = layerPart("ClothContainer")) {
        container->setVisible(true);
    }
    processSelectArrowTip(P005_Tool_Cloth, false);
    processGameArrowTip(P005_Tool_Cloth, true);
    return true;
}

// Runs on each move of the finger and returns false on both paths. A startDx of -200 is still too
// short; -201 folds the flap.
bool P005::rightClothOnWillMoveTo(engine::Node* /*node*/, RKTouchEvent* event) {
    if (event->startDx >= -FLAP_SWIPE_DISTANCE) {
        return false;
    }
    if (_clothLeftEvent) {
        _clothLeftEvent->setOnWillMoveTo(
            [this](engine::Node* node, RKTouchEvent* leftEvent) { return leftClothOnWillMoveTo(node, leftEvent); });
    }
    Common::sound.play("P005:babycloth");
    // Disabling the flap ends its touch, so one swipe folds it once. Both states must be switched
    // before the hint call below, which would otherwise point at the right flap again.
    setEventEnableImmediately(_clothRightEvent, false);
    setEventEnableImmediately(_clothLeftEvent, true);
    swapFlapPictures(part("cloth_right_bg"), part("cloth_right"));
    processGameArrowTip(P005_Tool_Cloth, true);
    return false;
}

// Mirror of the right flap: 200 is too short, 201 folds it. It must run after the right flap is
// folded, because that step installs this handler and enables the layer.
bool P005::leftClothOnWillMoveTo(engine::Node* /*node*/, RKTouchEvent* event) {
    if (event->startDx <= FLAP_SWIPE_DISTANCE) {
        return false;
    }
    Common::sound.play("P005:babycloth");
    setEventEnableImmediately(_clothLeftEvent, false);
    swapFlapPictures(part("cloth_left_bg"), part("cloth_left"));
    // The run's event frames go to OnActionTimeLineFrame, so the scene goes on from the bow's
    // timeline and not from this handler.
    playJsonAction("bowknotFlyIn", sceneEventHandler());
    processGameArrowTip(P005_Tool_Cloth, false);
    return false;
}
