/*
 * Turns a kind number into an engine action, tags it and runs it on a node. The calls share one
 * path: stop what runs under the family's tag, let the matching builder make the action, then
 * start it. show, hide and moveTo end in runTagged, which answers the duration; playAnimation
 * starts its action itself because the start may have to wait. Only tips are put back to rest when
 * stopped: a replaced show, hide or move leaves the node as it stood at that moment.
 */
#include "game/shell/SpriteAnimation.h"

#include "engine/actions/Actions.h"
#include "engine/core/RefPtr.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/Common.h"

namespace {

using engine::FiniteTimeAction;

// Bounds of the kinds that stopAnimation accepts singly and walks through for KVAniTypeTipAll. A
// kind outside them could be started but not stopped by its own tag.
constexpr int TIP_KIND_FIRST = 1;
constexpr int TIP_KIND_LAST = 6;
// Pause between the runs of a repeated tip.
constexpr float TIP_REPEAT_PAUSE = 3.0f;
const char* const BLINK_JOIN = "_";
const char* const BLINK_SUFFIX = "blink";

// Scaling to a multiple of the sprite's saved scale.
engine::ScaleTo* scaleToSaved(RKSprite* sprite, float duration, float factor) {
    return engine::ScaleTo::create(duration, sprite->getSavedScaleX() * factor, sprite->getSavedScaleY() * factor);
}

engine::ActionInterval* easeOut(engine::ActionInterval* action) {
    return engine::EaseOut::create(action, 1.0f);
}

engine::ActionInterval* easeInOut(engine::ActionInterval* action) {
    return engine::EaseInOut::create(action, 1.0f);
}

// The pause follows the run, so it adds to the run's length: a pulse of 0.9 s starts anew after
// 3.9 s. `after` is the last step of a round, just before the next one begins.
FiniteTimeAction* forEverWithPause(FiniteTimeAction* action, FiniteTimeAction* after = nullptr) {
    engine::Vector<FiniteTimeAction> steps;
    steps.pushBack(action);
    steps.pushBack(engine::DelayTime::create(TIP_REPEAT_PAUSE));
    if (after) {
        steps.pushBack(after);
    }
    return engine::RepeatForever::create(engine::Sequence::create(steps));
}

void restoreSavedScale(RKSprite* sprite) {
    sprite->setScale(sprite->getSavedScaleX(), sprite->getSavedScaleY());
}

// An unchanged name after adding the suffix means that the sprite already shows the blink image. A
// sprite without a file name never does.
bool showsBlinkImage(RKSprite* sprite) {
    const std::string& name = sprite->getSpriteFileName();
    return !name.empty() && RKUtils::addFileSuffix(name.c_str(), BLINK_JOIN, BLINK_SUFFIX) == name;
}

// Kinds 1 to 6 give tags 99999 down to 99994. The next one down, 99993, is SHOW_TAG, so a seventh
// tip kind would collide with the show family.
int tipTag(int kind) {
    return SpriteAnimation::TIP_TAG_BASE - kind;
}

} // namespace

void SpriteAnimation::playAnimation(RKSprite* sprite, int kind, bool repeat, float delay) {
    if (!sprite) {
        return;
    }
    // Stops before the kind is looked up, so the new tip starts from the rest look, and an unknown
    // kind still ends the tips that run.
    stopAnimation(sprite, KVAniTypeTipAll);
    FiniteTimeAction* action = tipAction(sprite, kind, repeat);
    if (!action) {
        return;
    }
    // Tagged before the delay is considered, so a late start also runs under its kind's tag and
    // stopAnimation finds it.
    action->setTag(tipTag(kind));
    if (delay == 0) {
        sprite->runAction(action);
        return;
    }
    // The lambda's copy of this reference keeps the action alive until the delay is over; until
    // then no node runs it.
    engine::RefPtr<FiniteTimeAction> pending(action);
    engine::Action* starter = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([sprite, pending] { sprite->runAction(pending.get()); }));
    starter->setTag(TIP_TAG_BASE);
    sprite->runAction(starter);
}

void SpriteAnimation::stopAnimation(RKSprite* sprite, int kind) {
    if (!sprite) {
        return;
    }
    // Pending starts share one tag whatever their kind, so stopping kind 2 also cancels a waiting
    // kind 5.
    sprite->stopActionByTag(TIP_TAG_BASE);
    // A single kind is restored even when it is not running: stopping KVAniTypeTipGlow makes the
    // sprite transparent in any case.
    if (kind >= TIP_KIND_FIRST && kind <= TIP_KIND_LAST) {
        sprite->stopActionByTag(tipTag(kind));
        restoreAfterTip(sprite, kind);
        return;
    }
    if (kind == KVAniTypeTipAll) {
        for (int k = TIP_KIND_FIRST; k <= TIP_KIND_LAST; ++k) {
            // Only kinds that still run are restored. Without this test the loop would end on kind
            // 6 and leave each sprite transparent. A tip that has run out keeps its final look.
            if (sprite->getActionByTag(tipTag(k))) {
                sprite->stopActionByTag(tipTag(k));
                restoreAfterTip(sprite, k);
            }
        }
    }
}

float SpriteAnimation::show(RKSprite* sprite, int kind, float delay) {
    if (!sprite) {
        return 0;
    }
    // Must come before showAction, which changes the sprite's scale or opacity as it builds; a
    // show still running would overwrite that start state. An unknown kind also ends the running
    // show.
    sprite->stopActionByTag(SHOW_TAG);
    return runTagged(sprite, showAction(sprite, kind, delay), SHOW_TAG);
}

float SpriteAnimation::hide(RKSprite* sprite, int kind, const engine::Vec2& target, bool remove) {
    if (!sprite) {
        return 0;
    }
    sprite->stopActionByTag(HIDE_TAG);
    FiniteTimeAction* fade = hideAction(sprite, kind, target);
    if (!fade) {
        return 0;
    }
    engine::Vector<FiniteTimeAction> steps;
    steps.pushBack(fade);
    steps.pushBack(engine::Hide::create());
    if (remove) {
        // Removal has to be the last step, since it takes the sprite out of its parent and cleans
        // up its actions. Like the hiding step it takes no time, so the duration answered is that
        // of the fade.
        steps.pushBack(engine::RemoveSelf::create(true));
    }
    return runTagged(sprite, engine::Sequence::create(steps), HIDE_TAG);
}

float SpriteAnimation::moveTo(engine::Node* node, int kind, const engine::Vec2& target, float delay, float duration) {
    if (!node) {
        return 0;
    }
    node->stopActionByTag(MOVE_TAG);
    return runTagged(node, moveAction(kind, target, delay, duration), MOVE_TAG);
}

float SpriteAnimation::runTagged(engine::Node* node, FiniteTimeAction* action, int tag) {
    if (!action) {
        return 0;
    }
    action->setTag(tag);
    node->runAction(action);
    return action->getDuration();
}

FiniteTimeAction* SpriteAnimation::tipAction(RKSprite* sprite, int kind, bool repeat) {
    switch (kind) {
    // Three swells of 0.15 s up and 0.15 s back: 0.9 s, ending at the saved scale.
    case KVAniTypeTipPulse: {
        FiniteTimeAction* pulses = engine::Repeat::create(
            engine::Sequence::create(scaleToSaved(sprite, 0.15f, 1.1f), scaleToSaved(sprite, 0.15f, 1)), 3);
        return repeat ? forEverWithPause(pulses) : pulses;
    }
    // Opacity jumps to 76, swings to 204 and back three times, then fades out: 3 * 1 s + 0.3 s =
    // 3.3 s. With `repeat` the sprite stays transparent through the pause and returns to 76 at its
    // end.
    case KVAniTypeTipGlow: {
        FiniteTimeAction* glow = engine::Sequence::create(
            engine::FadeTo::create(0, 76),
            engine::Repeat::create(engine::Sequence::create(engine::FadeTo::create(0.5f, 204),
                                                            engine::FadeTo::create(0.5f, 76)),
                                   3),
            engine::FadeTo::create(0.3f, 0));
        return repeat ? forEverWithPause(glow, engine::FadeTo::create(0, 76)) : glow;
    }
    case KVAniTypeTipBlink: {
        // The callbacks hold the bare sprite pointer, so the action must run on the sprite it was
        // built for. Each pass shows the plain image for 0.5 s, then the blink image for 0.5 s.
        auto swapImage = [sprite](bool blink) {
            return engine::CallFunc::create([sprite, blink] {
                if (blink) {
                    sprite->loadSpriteTextureAddSuffix(BLINK_JOIN, BLINK_SUFFIX, false);
                } else {
                    sprite->loadSpriteTextureRemoveSuffix(BLINK_JOIN, false);
                }
            });
        };
        FiniteTimeAction* blinks =
            engine::Repeat::create(engine::Sequence::create(engine::DelayTime::create(0.5f), swapImage(true),
                                                            engine::DelayTime::create(0.5f), swapImage(false)),
                                   3);
        return repeat ? forEverWithPause(blinks) : blinks;
    }
    // Endless whatever `repeat` says; it goes on until it is stopped.
    case KVAniTypeTipBreathe:
        return engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(0, 0), engine::FadeTo::create(1.5f, 204), engine::FadeTo::create(1.5f, 0)));
    // This kind and the burst below ignore `repeat` and run once.
    case KVAniTypeTipPop:
        return engine::Sequence::create(easeOut(scaleToSaved(sprite, 0.1f, 1.3f)),
                                        easeOut(scaleToSaved(sprite, 0.1f, 1)));
    // The zero-length scaling sets the starting size, in case an earlier animation left another.
    // The run ends transparent and at 1.5 times the saved scale; only stopping this kind brings
    // the scale back.
    case KVAniTypeTipBurst:
        return engine::Sequence::create(
            scaleToSaved(sprite, 0, 1),
            engine::Spawn::create(easeOut(scaleToSaved(sprite, 0.15f, 1.5f)), easeOut(engine::FadeOut::create(0.15f))));
    default:
        return nullptr;
    }
}

void SpriteAnimation::restoreAfterTip(RKSprite* sprite, int kind) {
    switch (kind) {
    case KVAniTypeTipPulse:
    case KVAniTypeTipPop:
        restoreSavedScale(sprite);
        break;
    case KVAniTypeTipGlow:
        sprite->setOpacity(0);
        break;
    case KVAniTypeTipBlink:
        // Only the blink image goes back: stripping "_..." from any other name would pick another
        // picture ("btn_play.png" would become "btn.png").
        if (showsBlinkImage(sprite)) {
            sprite->loadSpriteTextureRemoveSuffix(BLINK_JOIN, false);
        }
        break;
    case KVAniTypeTipBreathe:
        sprite->setOpacity(255);
        break;
    case KVAniTypeTipBurst:
        restoreSavedScale(sprite);
        sprite->setOpacity(0);
        break;
    default:
        break;
    }
}

// Sets the start state at once, not when the delay ends, so the sprite is already out of sight
// while it waits. Call it only when the action is about to run.
FiniteTimeAction* SpriteAnimation::showAction(RKSprite* sprite, int kind, float delay) {
    switch (kind) {
    case KVAniTypeShowPop:
        sprite->setScale(0);
        return engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                        easeOut(scaleToSaved(sprite, 0.15f, 1.1f)),
                                        easeOut(scaleToSaved(sprite, 0.15f, 1)));
    case KVAniTypeShowFade:
        sprite->setOpacity(0);
        return engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                        engine::FadeIn::create(0.3f));
    case KVAniTypeShowShrink:
        sprite->setScale(sprite->getSavedScaleX() * 1.5f, sprite->getSavedScaleY() * 1.5f);
        sprite->setOpacity(0);
        return engine::Sequence::create(
            engine::DelayTime::create(delay), engine::Show::create(),
            engine::Spawn::create(engine::EaseIn::create(scaleToSaved(sprite, 0.5f, 1), 1.0f),
                                  engine::FadeIn::create(0.5f)));
    // Five fades of 0.5 s, so a delay of 1 s gives 3.5 s in total. The last fade goes to 255 to
    // leave the sprite opaque.
    case KVAniTypeShowFlash:
        sprite->setOpacity(0);
        return engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                        engine::FadeTo::create(0.5f, 204), engine::FadeTo::create(0.5f, 76),
                                        engine::FadeTo::create(0.5f, 204), engine::FadeTo::create(0.5f, 76),
                                        engine::FadeTo::create(0.5f, 255));
    default:
        return nullptr;
    }
}

FiniteTimeAction* SpriteAnimation::hideAction(RKSprite* sprite, int kind, const engine::Vec2& target) {
    switch (kind) {
    case KVAniTypeHideShrink:
        // Both coordinates must hold the marker; a target with just one of them counts as a real
        // position to move to.
        if (target == engine::Vec2(HIDE_IN_PLACE, HIDE_IN_PLACE)) {
            return engine::ScaleTo::create(0.5f, 0);
        }
        return engine::Spawn::create(engine::ScaleTo::create(0.5f, 0), engine::MoveTo::create(0.5f, target));
    case KVAniTypeHideFade:
        return engine::FadeOut::create(0.5f);
    case KVAniTypeHideBurst:
        // The scaling is done after 0.15 s but the fade takes 0.5 s, and the longer one sets the
        // duration.
        return engine::Spawn::create(easeOut(scaleToSaved(sprite, 0.15f, 1.5f)), engine::FadeOut::create(0.5f));
    default:
        return nullptr;
    }
}

// `delay` counts for the quick and slow kinds only; the others start at once.
FiniteTimeAction* SpriteAnimation::moveAction(int kind, const engine::Vec2& target, float delay, float duration) {
    switch (kind) {
    case KVAniTypeMoveQuick:
        // Played as a step of the sequence, so the sound comes with the movement and not at the
        // start of the delay.
        return engine::Sequence::create(engine::DelayTime::create(delay),
                                        engine::CallFunc::create([] { Common::sound.play("Common:sfx_01"); }),
                                        easeInOut(engine::MoveTo::create(0.2f, target)));
    case KVAniTypeMoveSlow:
        return engine::Sequence::create(engine::DelayTime::create(delay),
                                        easeInOut(engine::MoveTo::create(0.5f, target)));
    case KVAniTypeMoveSnap:
        // Plays while the action is being built, which suits a kind that starts without a delay.
        Common::sound.play("Common:sfx_02");
        return engine::MoveTo::create(0.1f, target);
    case KVAniTypeMoveTimed:
        return easeInOut(engine::MoveTo::create(duration == 0 ? 0.5f : duration, target));
    case KVAniTypeMoveBounce:
        // Around the target's y the node goes to -50, +25, -25, +25 and 0, taking 1.1 s. The four
        // relative moves must add up to +50 to make up for the first overshoot, or the node ends
        // off target.
        return engine::Sequence::create(easeInOut(engine::MoveTo::create(0.3f, {target.x, target.y - 50})),
                                        easeInOut(engine::MoveBy::create(0.2f, {0, 75})),
                                        easeInOut(engine::MoveBy::create(0.2f, {0, -50})),
                                        easeInOut(engine::MoveBy::create(0.2f, {0, 50})),
                                        easeInOut(engine::MoveBy::create(0.2f, {0, -25})));
    default:
        return nullptr;
    }
}
