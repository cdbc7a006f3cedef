// The blood sample: the syringe proxy to the arm, the syringe filling, then the pinching hand pushing
// the blood onto the slide; a full slide opens the microscope.
#include "game/scenes/mother/p004/P004.h"

#include "engine/actions/Actions.h"
#include "engine/events/Touch.h"
#include "engine/skeleton/TrackEntry.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "game/shell/KVModalDialogEx.h"
#include "game/shell/LayoutParts.h"
#include "game/shell/SpriteAnimation.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

namespace {

// Once the syringe proxy has reached the arm, _onBloodMove starts a chain whose steps hand over
// through callbacks: the syringe plays aniEmpty, its completion swaps in a paused aniFull02 and
// brings the slide in, and the syringe then flies over to it. From there the player drives, and
// moves of the pinching hand in the push direction grow the blood sprite, whose scale is the
// progress value. At full scale finishSlide shows the microscope dialog, sends the tool home and
// passes control back to the state machine through _state.
constexpr float kPushStep = 0.03f;
constexpr float kSlideOffset = 500;
constexpr float kSlideTime = 0.5f;
constexpr float kViewDelay = 1.5f;
// A tag value for _pinHand: once set, further moves of the hand no longer reach finishSlide, until
// offerPinch clears it to 0 for the next sample.
constexpr int kSlideFull = 110;
const Vec2 kSyringeOnSlide{343.48f, 670.95f};
constexpr float kSyringeOnSlideRotation = 156;

} // namespace

void P004::initBloodSample() {
    _slide = LayoutParts::sprite(sceneJson, "slide");
    _bloodOnSlide = LayoutParts::sprite(sceneJson, "bloodslide");
    if (_bloodOnSlide) {
        _bloodOnSlide->setScale(0);
    }
    if (_slide) {
        // Saved before the shift, because slideIn flies to the saved position; saved afterwards,
        // the slide would stop off to the left.
        _slide->saveCurrentPosition();
        _slide->setPositionX(_slide->getPositionX() - kSlideOffset);
    }
    _syringe = LayoutParts::skeleton(sceneJson, "bloodLettingAnim");
    if (_syringe) {
        _syringe->saveCurrentPosition();
        _syringe->saveCurrentRotation();
        _syringe->setCompleteListener([this](int, int) { onBloodLettingAnimComplete(); });
        _syringeEntry = _syringe->playAnimation("aniEmpty", false, 0);
        _syringe->pauseAnimation(_syringeEntry);
    }
    _pinHand = LayoutParts::sprite(sceneJson, "pin_hand");
    if (_pinHand) {
        _pinHand->noClickMoveEffect();
        _pinHand->setTag(0);
        _pinHand->setEnabled(false, true);
        _pinHand->setOnTouchAble([this](engine::Node*, RKTouchEvent* event) { return onpinhandTouch(event); });
        _pinHand->setOnWillMoveTo(
            [this](engine::Node*, RKTouchEvent* event) { return onpinhandWillMoveTo(event); });
        _pinHand->setOnTouchEnded([](engine::Node*, RKTouchEvent*) {});
    }
}

// Leaves everything as it is when takeToolForTreatment turns the tool down. Otherwise the mother's
// looping aniPain lasts until onBloodLettingAnimComplete puts her back to aniIdle01.
void P004::_onBloodMove(RKSprite* tool) {
    if (!takeToolForTreatment(tool)) {
        return;
    }
    requeueOutOfTurn(tool, BLOOD_DUE);
    _stopArrowHint();
    _currentTool = tool;
    // The 0.2 s equals the delay of the push sound in drawBlood, so pain and sound start together;
    // change both or neither.
    tool->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                             engine::CallFunc::create([this] { playMother("aniPain", true); })));
    if (_bloodProxy) {
        _bloodProxy->setVisible(false);
    }
    drawBlood();
    Common::sound.play("P004:voice13");
    _enableAll(false);
}

void P004::drawBlood() {
    engine::Node* needle = sceneJson->getSubNode("bloodpin");
    if (!_syringe || !needle || !_syringe->getParent()) {
        return;
    }
    // Starting the animation anew and pausing it holds the syringe at its first frame until it has
    // been placed on the arm.
    _syringeEntry = _syringe->playAnimation("aniEmpty", false, 0);
    _syringe->pauseAnimation(_syringeEntry);
    _syringe->setVisible(true);
    // Needle marker and syringe may hang under different parents, so the point is converted
    // through world space.
    _syringe->setPosition(
        _syringe->getParent()->convertToNodeSpace(needle->getParent()->convertToWorldSpace(needle->getPosition())));
    _syringe->resumeAnimation(_syringeEntry, 1);
    _syringe->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.2f), engine::CallFunc::create([] { Common::sound.play("P004:push01"); })));
}

void P004::onBloodLettingAnimComplete() {
    // The listener hears the end of whatever the syringe plays. Without this check the end of
    // aniFull02 would send the slide in a second time.
    if (_syringe->getPlayingAnimationName(0) != "aniEmpty") {
        return;
    }
    _syringe->stopAnimation(0);
    _syringeEntry = _syringe->playAnimation("aniFull02", false, 0);
    _syringe->pauseAnimation(_syringeEntry);
    // The proxy is still hidden here. Placing it at the slide makes its later flight home, in
    // BloodToolRestore, start where the syringe was last seen.
    if (_bloodProxy) {
        _bloodProxy->setRotation(kSyringeOnSlideRotation);
        _bloodProxy->setPosition(kSyringeOnSlide);
    }
    playMother("aniIdle01", true);
    slideIn();
}

void P004::slideIn() {
    if (!_slide) {
        return;
    }
    _slide->setPositionX(_slide->getPositionX() - kSlideOffset);
    // finishSlide shrinks the slide to 0 and the blood ends at full scale, so both are reset
    // before another sample.
    _slide->setScale(1);
    if (_bloodOnSlide) {
        _bloodOnSlide->setScale(0);
    }
    // Taken from the saved position, not the current one, as the slide has yet to move; the
    // syringe's flight and the gesture hint both aim at this point.
    const Vec2 slideWorld = _slide->getParent()->convertToWorldSpace(_slide->getSavedPosition());
    _slide->runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideTime, _slide->getSavedPosition()), engine::CallFunc::create([this, slideWorld] {
            _syringe->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::RotateTo::create(kSlideTime, 360),
                                      engine::MoveTo::create(kSlideTime,
                                                             _syringe->getParent()->convertToNodeSpace(slideWorld))),
                engine::CallFunc::create([this, slideWorld] { offerPinch(slideWorld); })));
        })));
}

void P004::offerPinch(const Vec2& slideWorld) {
    if (!_pinHand) {
        return;
    }
    _pinHand->setEnabled(true, true);
    _pinHand->setTag(0);
    // The hint shows a stroke that isPushDirection accepts: (-40, 60) to the slide runs along (40,
    // -60), which gives about 56 + 180 = 236 degrees, inside 200 to 270.
    _makeGestureAnim(slideWorld + Vec2(-40, 60), slideWorld, 0);
}

bool P004::onpinhandTouch(RKTouchEvent* event) {
    _stopGestureAnim();
    _pinchStart = event->touch->getLocation();
    return true;
}

// Flipping y turns a downward stroke into a positive angle, and the added 180 keeps the result
// between 0 and 360. Two equal points give 180 and so count as no push; the length itself has no
// influence.
bool P004::isPushDirection(const Vec2& from, const Vec2& to) {
    Vec2 direction = to - from;
    const float length = direction.length();
    if (length > 0) {
        direction = direction * (1 / length);
    }
    const float towardsRight = std::atan2(-direction.y, direction.x) * 57.29578f;
    const float degrees = towardsRight + 180;
    return degrees >= 200 && degrees < 270;
}

// The direction is measured from where the touch began, not from the previous move, so each
// further move event that still lies in the sector pushes once more. The answer is false in every
// case: the hand is a control, not something to drag.
bool P004::onpinhandWillMoveTo(RKTouchEvent* event) {
    if (_bloodOnSlide && isPushDirection(_pinchStart, event->touch->getLocation())) {
        pushBlood();
    }
    if (_bloodOnSlide && _bloodOnSlide->getScale() >= 1 && _pinHand->getTag() != kSlideFull) {
        finishSlide(event->touch);
    }
    return false;
}

void P004::pushBlood() {
    const float scale = _bloodOnSlide->getScale();
    if (scale > 1) {
        return;
    }
    if (_syringe && _syringeEntry) {
        // The blood's scale, 0 to 1, doubles as the time in the paused aniFull02, so the syringe
        // empties in step with the slide filling.
        _syringe->seekAnimation(_syringeEntry, scale);
    }
    // From 0, 33 pushes give 0.99 and the 34th is capped at 1, the value the finish test waits
    // for.
    _bloodOnSlide->setScale(std::min(scale + kPushStep, 1.0f));
    if (!_pushSoundPlayed) {
        _pushSoundPlayed = true;
        Common::sound.stop("P004:push02");
        Common::sound.play("P004:push02");
    }
}

void P004::finishSlide(engine::Touch* touch) {
    _pinHand->cancelThisTouch(touch);
    // Set before the rest, so that this sample is finished once only.
    _pinHand->setTag(kSlideFull);
    if (_syringe) {
        _syringe->stopAllAnimation();
        _syringe->setVisible(false);
    }
    _pinHand->setEnabled(false, true);
    _initCellPanel();
    BloodToolRestore(_blood, false);
    _slide->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kSlideTime, 0), engine::CallFunc::create([this] {
            Common::sound.play("Common:windowIn");
            if (_microDialog) {
                // The state changes kViewDelay after the dialog is told to show, about 2 s after
                // the last push, counting the 0.5 s in which the slide shrinks.
                _microDialog->show(MICROSCOPE_SHOW);
            }
        }),
        engine::DelayTime::create(kViewDelay), engine::CallFunc::create([this] { _state = MICROSCOPE_BUILD; })));
}

// The visible proxy makes the flight while the real tool stays hidden; on arrival they swap, the
// tool's tag is cleared for the next touch and the syringe returns to its saved pose. The second
// parameter has no effect.
void P004::BloodToolRestore(RKSprite* tool, bool) {
    if (!tool || !_bloodProxy) {
        return;
    }
    _bloodProxy->setVisible(true);
    _bloodProxy->stopAllActions();
    _bloodProxy->runAction(engine::Sequence::create(
        engine::MoveTo::create(TOOL_RETURN_TIME, toolHomeFor(_bloodProxy, tool)), engine::CallFunc::create([this, tool] {
            tool->setTag(0);
            lightFinishedStar(tool);
            _bloodProxy->setVisible(false);
            _bloodProxy->restoreSavedRotation();
            _hideTool(tool, false);
            if (_syringe) {
                _syringe->stopAnimation(0);
                _syringe->setToSetupPose();
                _syringe->restoreSavedPosition();
                _syringe->restoreSavedRotation();
            }
            SpriteAnimation::stopAnimation(holderOf(tool), 1);
        })));
}
