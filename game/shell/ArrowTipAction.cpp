/*
 * Builds and runs hint animations on an arrow sprite. Creation records the rest pose and hides the
 * arrow; each play stops what runs, returns to that pose and only then builds the new animation,
 * since the build reads the rotation and saved scale. Delayed plays are actions on the same
 * sprite, so a stop or another play removes them too. Objects sharing one sprite therefore also
 * stop each other's hints.
 */
#include "game/shell/ArrowTipAction.h"

#include "engine/actions/Actions.h"
#include "framework/nodes/RKSprite.h"
#include "game/shell/Common.h"

#include <cmath>

namespace {

constexpr float RADIANS_PER_DEGREE = 0.017453292f;
constexpr int ARROW_KIND_COUNT = 5;
const char* const TIP_SOUND = "Common:tips01";

using engine::FiniteTimeAction;

// Shows the arrow; during `duration` fades it in (0.15 s), holds it and fades it out (0.15 s).
engine::Sequence* fadeInHoldOut() {
    // 0.15 + 0.7 + 0.15 makes 1 s, the length of the motions it is spawned beside, so the arrow is
    // faded out just as the motion ends.
    return engine::Sequence::create(engine::FadeIn::create(0.15f), engine::DelayTime::create(0.7f),
                                    engine::FadeOut::create(0.15f));
}

// Three times: show, do `motion` (1 s) while fading in and out, undo it at once, hide, wait 0.5 s.
FiniteTimeAction* threeHints(engine::ActionInterval* motion, engine::ActionInterval* undo) {
    // The undo comes after the fade-out, so the jump back is not seen. Without it the relative
    // moves would add up: three slides of 50 would end 150 away. One round takes 1.5 s, the whole
    // hint 4.5 s.
    return engine::Repeat::create(engine::Sequence::create(engine::Show::create(),
                                                           engine::Spawn::create(motion, fadeInHoldOut()), undo,
                                                           engine::Hide::create(), engine::DelayTime::create(0.5f)),
                                  3);
}

// Fades in, runs `beat` three times, fades out and hides.
FiniteTimeAction* fadedBeats(engine::ActionInterval* beat) {
    // With the 0.4 s beats used below this lasts 0.15 + 3 * 0.4 + 0.15 = 1.5 s.
    return engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(0.15f),
                                    engine::Repeat::create(beat, 3), engine::FadeOut::create(0.15f),
                                    engine::Hide::create());
}

} // namespace

std::shared_ptr<ArrowTipAction> ArrowTipAction::create(RKSprite* sprite) {
    return createFor(sprite);
}

std::shared_ptr<ArrowTipAction> ArrowTipAction::createByClone(RKSprite* sprite) {
    // A null sprite, or a clone of another type, gives an arrow object without a sprite rather
    // than a null result.
    RKSprite* clone = sprite ? dynamic_cast<RKSprite*>(sprite->clone(false, false)) : nullptr;
    std::shared_ptr<ArrowTipAction> arrow = createFor(clone);
    arrow->_ownedClone = clone;
    return arrow;
}

std::shared_ptr<ArrowTipAction> ArrowTipAction::createFor(RKSprite* sprite) {
    // The constructor is private, which rules out make_shared. The object has to be owned by a
    // shared_ptr for weak_from_this to work in playTipAniDelay.
    std::shared_ptr<ArrowTipAction> arrow(new ArrowTipAction());
    arrow->_arrow = sprite;
    if (sprite) {
        sprite->saveCurrentPosition();
        sprite->saveCurrentScale();
        // Rotation is restored where position and scale are saved: a turn made since the last save
        // is dropped and does not become part of the rest pose.
        sprite->restoreSavedRotation();
        sprite->saveCurrentZOrder();
        sprite->saveCurrentEnabled(true);
        sprite->setVisible(false);
    }
    return arrow;
}

void ArrowTipAction::setArrowSprite(RKSprite* sprite) {
    _arrow = sprite;
    // Setting the clone again keeps it; another sprite or null lets it go. The new sprite is
    // neither saved nor hidden here, so its rest pose is whatever it has saved already.
    if (sprite != _ownedClone.get()) {
        _ownedClone = nullptr;
    }
}

void ArrowTipAction::setArrowSpritePos(const engine::Vec2& position) {
    if (RKSprite* arrow = _arrow.get()) {
        arrow->setPosition(position);
        // Without this the next play or stop would jump the arrow back to its old place.
        arrow->setSavedPosition(position);
    }
}

void ArrowTipAction::playTipAni(int kind, bool repeat, float interval) {
    RKSprite* arrow = _arrow.get();
    // Checked before anything is stopped, so an unknown kind leaves a running hint alone.
    if (!arrow || kind < 0 || kind >= ARROW_KIND_COUNT) {
        return;
    }
    arrow->setVisible(true);
    arrow->stopAllActions();
    // A hint cut off halfway leaves the arrow moved, turned or scaled, and the relative actions
    // would start from there.
    restoreRestPose(arrow);
    FiniteTimeAction* animation = buildAnimation(arrow, kind);
    if (repeat) {
        // The interval is added to the animation's own length: a nudge of 1.5 s with interval 2
        // starts every 3.5 s.
        arrow->runAction(engine::RepeatForever::create(
            engine::Sequence::create(animation, engine::DelayTime::create(interval))));
    } else {
        arrow->runAction(animation);
    }
    // Played once for each call, not for each repeat.
    Common::sound.play(TIP_SOUND);
}

void ArrowTipAction::playTipAniDelay(int kind, bool repeat, float interval, float delay) {
    RKSprite* arrow = _arrow.get();
    if (!arrow) {
        return;
    }
    // The scene may drop this object before the delay ends; then the call has nothing to play.
    std::weak_ptr<ArrowTipAction> self = weak_from_this();
    // Actions already running go on during the delay, and the kind is checked only when it ends.
    // The locked pointer keeps this object alive throughout the call.
    arrow->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                              engine::CallFunc::create([self, kind, repeat, interval] {
                                                  if (std::shared_ptr<ArrowTipAction> alive = self.lock()) {
                                                      alive->playTipAni(kind, repeat, interval);
                                                  }
                                              })));
}

void ArrowTipAction::stopTipAni() {
    if (RKSprite* arrow = _arrow.get()) {
        arrow->stopAllActions();
        restoreRestPose(arrow);
        arrow->setVisible(false);
        arrow->setOpacity(0);
    }
}

void ArrowTipAction::restoreRestPose(RKSprite* arrow) const {
    arrow->restoreSavedScale();
    arrow->restoreSavedPosition();
    arrow->restoreSavedRotation();
}

engine::FiniteTimeAction* ArrowTipAction::buildAnimation(RKSprite* arrow, int kind) const {
    const float r = arrow->getRotation() * RADIANS_PER_DEGREE;
    // Unit vector along the arrow; the minus makes a positive rotation turn it towards negative y.
    // Rotation 0 gives (1, 0), 90 gives about (0, -1), so the slide then moves 50 towards negative
    // y.
    const engine::Vec2 u(std::cos(r), -std::sin(r));
    const float sx = arrow->getSavedScaleX();
    const float sy = arrow->getSavedScaleY();
    switch (kind) {
    case KVAniTypeArrowNudge:
        return fadedBeats(
            engine::Sequence::create(engine::MoveBy::create(0.2f, u * -10), engine::MoveBy::create(0.2f, u * 10)));
    case KVAniTypeArrowPulse:
        // The pulse is shown at rotation 0; the saved rotation comes back with the next play or
        // stop.
        return engine::Sequence::create(
            engine::RotateTo::create(0, 0),
            fadedBeats(engine::Sequence::create(engine::ScaleTo::create(0.2f, sx * 1.1f, sy * 1.1f),
                                                engine::ScaleTo::create(0.2f, sx, sy))));
    case KVAniTypeArrowSlide:
        return threeHints(engine::MoveBy::create(1, u * 50), engine::MoveBy::create(0, u * -50));
    case KVAniTypeArrowSwing: {
        // A mirrored arrow swings the other way, so the motion is mirrored with the picture.
        const float angle = arrow->isFlippedX() ? -45.0f : 45.0f;
        return threeHints(engine::RotateBy::create(1, angle), engine::RotateBy::create(0, -angle));
    }
    default: // KVAniTypeArrowSlideBack
        // Runs against u, and 20 units where the slide goes 50.
        return threeHints(engine::MoveBy::create(1, u * -20), engine::MoveBy::create(0, u * 20));
    }
}
