/*
 * Plays the ready-made sprite animations and checks their tags, timing and final state. There are
 * four groups: tips that draw attention and can be stopped, shows, hides and moves. Tips, shows
 * and moves are found again through action tags, which is how a running one can be recognised and
 * replaced; shows, hides and moves also answer how long they take. Sprites come from the fixture
 * with their properties saved, and it is this saved state that tips and shows return to, so saving
 * has to come before playing.
 */
#include "game/shell/SpriteAnimation.h"

#include "engine/core/AutoreleasePool.h"
#include "engine/core/WeakPtr.h"
#include "HintFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::Vec2;

// The tag of a running tip is this base minus its kind, so kind 2 runs under base - 2. The base
// itself marks a tip still waiting out its delay.
constexpr int kTipTag = SpriteAnimation::TIP_TAG_BASE;

class SpriteAnimationTest : public HintFixture {
protected:
    // The rest scale is 2, so code that returned a sprite to scale 1 instead of its saved scale
    // would fail.
    RKSprite* star() { return addSprite("img/star.png", {200, 300}, 2); }
};

TEST_F(SpriteAnimationTest, EachTipRunsUnderItsTagAndStopsIntoItsRestState) {
    struct Case {
        int kind;
        // An empty value means that this kind's scale or opacity is not checked after the stop.
        std::optional<float> scale;
        std::optional<int> opacity;
    };
    for (const Case& c : {Case{KVAniTypeTipPulse, 2.0f, {}}, Case{KVAniTypeTipGlow, {}, 0},
                          Case{KVAniTypeTipBlink, {}, {}}, Case{KVAniTypeTipBreathe, {}, 255},
                          Case{KVAniTypeTipPop, 2.0f, {}}, Case{KVAniTypeTipBurst, 2.0f, 0}}) {
        SCOPED_TRACE(c.kind);
        RKSprite* sprite = star();
        SpriteAnimation::playAnimation(sprite, c.kind, false, 0);
        EXPECT_NE(sprite->getActionByTag(kTipTag - c.kind), nullptr);
        advance(0.55); // mid-way: scaled, faded or showing its blink image
        SpriteAnimation::stopAnimation(sprite, c.kind);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        if (c.scale) {
            EXPECT_FLOAT_EQ(sprite->getScaleX(), *c.scale);
        }
        if (c.opacity) {
            EXPECT_EQ(sprite->getOpacity(), *c.opacity);
        }
        // Matters for the blink, which was showing its other image a moment ago; stopping must put
        // the first one back.
        EXPECT_EQ(sprite->getSpriteFileName(), "img/star.png");
        sprite->removeFromParent();
    }
}

TEST_F(SpriteAnimationTest, TipRecipes) {
    RKSprite* sprite = star();
    SpriteAnimation::playAnimation(sprite, KVAniTypeTipPulse, false, 0);
    // The top of the first pulse, a tenth above the rest scale: 2 * 1.1 = 2.2. One pulse takes 0.3
    // s.
    advance(0.15);
    EXPECT_NEAR(sprite->getScaleX(), 2.2f, 1e-3);
    advance(0.8);
    EXPECT_EQ(sprite->getActionByTag(kTipTag - 1), nullptr) << "three pulses take 0.9 s";
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);

    SpriteAnimation::playAnimation(sprite, KVAniTypeTipBlink, false, 0);
    advance(0.6);
    // The blink image is found by name: "_blink" goes in front of the extension of the sprite's
    // own file.
    EXPECT_EQ(sprite->getSpriteFileName(), "img/star_blink.png");
    advance(0.5);
    EXPECT_EQ(sprite->getSpriteFileName(), "img/star.png");

    SpriteAnimation::playAnimation(sprite, KVAniTypeTipGlow, true, 0);
    step();
    // One frame of 1/60 s into a 0.5 s rise of 128: 76 + 128 * (1/60) / 0.5 is about 80.
    EXPECT_NEAR(sprite->getOpacity(), 80, 3) << "starts dimmed at 76 and brightens";
    // A run takes 3.3 s and the wait 3 s, so the next one starts at 6.3 s. This check falls at
    // about 4.8 s, in the middle of the wait.
    advance(3.3 + 1.5);
    EXPECT_EQ(sprite->getOpacity(), 0) << "dark while waiting 3 s for the next run";
    advance(1.6);
    // About 6.42 s have passed, so the second run is 0.1 s and one frame old: 76 + 128 * 0.117 /
    // 0.5 is about 106.
    EXPECT_NEAR(sprite->getOpacity(), 76 + 128 * (0.1 + 1.0 / 60) / 0.5, 2) << "the next run began";
    EXPECT_NE(sprite->getActionByTag(kTipTag - 2), nullptr);

    // Stopping one kind explicitly leaves an image that is not the blink variant as it is.
    RKSprite* button = addSprite("img/btn_play.png", {0, 0});
    SpriteAnimation::stopAnimation(button, KVAniTypeTipBlink);
    EXPECT_EQ(button->getSpriteFileName(), "img/btn_play.png");
}

TEST_F(SpriteAnimationTest, ADelayedTipStoppedBeforeItStartsNeverStarts) {
    RKSprite* sprite = star();
    SpriteAnimation::playAnimation(sprite, KVAniTypeTipPulse, false, 2);
    // While it waits, the tip is under the base tag and not yet under the tag of its kind.
    EXPECT_NE(sprite->getActionByTag(kTipTag), nullptr);
    advance(1);
    // Stopping all kinds must cancel the waiting start too. The 3 s that follow pass the 2 s mark
    // at which it would have begun.
    SpriteAnimation::stopAnimation(sprite, KVAniTypeTipAll);
    advance(3);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);

    SpriteAnimation::playAnimation(sprite, KVAniTypeTipPulse, false, 1);
    advance(1.1);
    EXPECT_NE(sprite->getActionByTag(kTipTag - 1), nullptr) << "started after its delay";
}

TEST_F(SpriteAnimationTest, ANewTipStopsTheRunningOneFirst) {
    RKSprite* sprite = star();
    SpriteAnimation::playAnimation(sprite, KVAniTypeTipPulse, true, 0);
    // Interrupts the pulse while the sprite is enlarged. The glow does not change the scale
    // itself, so the sprite would stay too large if the pulse were not stopped into its rest state
    // first.
    advance(0.1);
    ASSERT_GT(sprite->getScaleX(), 2.0f);
    SpriteAnimation::playAnimation(sprite, KVAniTypeTipGlow, false, 0);
    EXPECT_EQ(sprite->getActionByTag(kTipTag - 1), nullptr);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    EXPECT_NE(sprite->getActionByTag(kTipTag - 2), nullptr);

    SpriteAnimation::playAnimation(sprite, 7, false, 0);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << "an unknown kind only stops";
    // A null sprite is accepted by both calls and nothing happens.
    SpriteAnimation::playAnimation(nullptr, KVAniTypeTipPulse, false, 0);
    SpriteAnimation::stopAnimation(nullptr, KVAniTypeTipAll);
}

TEST_F(SpriteAnimationTest, ShowsAnswerTheirDurationAndEndOnTheRestPose) {
    struct Case {
        int kind;
        float duration;
    };
    for (const Case& c : {Case{KVAniTypeShowPop, 0.3f}, Case{KVAniTypeShowFade, 0.3f}, Case{KVAniTypeShowShrink, 0.5f},
                          Case{KVAniTypeShowFlash, 2.5f}}) {
        SCOPED_TRACE(c.kind);
        RKSprite* sprite = star();
        sprite->setVisible(false);
        // The answer includes the delay, so a caller can use it directly as the time until the
        // sprite is fully shown.
        EXPECT_FLOAT_EQ(SpriteAnimation::show(sprite, c.kind, 0.5f), c.duration + 0.5f);
        EXPECT_NE(sprite->getActionByTag(SpriteAnimation::SHOW_TAG), nullptr);
        advance(0.4);
        EXPECT_FALSE(sprite->isVisible()) << "waiting out the delay";
        // Together with the 0.4 s above this is 0.05 s past the end of delay and animation. For
        // the pop that is 0.95 s against 0.8 s - 0.9 s would already do for the 0.3 s kinds.
        advance(c.duration + 0.15);
        EXPECT_TRUE(sprite->isVisible());
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
        EXPECT_EQ(sprite->getOpacity(), 255);
        EXPECT_EQ(sprite->getActionByTag(SpriteAnimation::SHOW_TAG), nullptr);
        sprite->removeFromParent();
    }
    RKSprite* sprite = star();
    SpriteAnimation::show(sprite, KVAniTypeShowPop, 0);
    // No frame has run yet: the scale is set by the call itself, so the sprite does not flash up
    // at full size first.
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0) << "starts from nothing at once";
    // An unknown kind and a null sprite both answer 0, as nothing is going to play.
    EXPECT_FLOAT_EQ(SpriteAnimation::show(sprite, 4, 0), 0);
    EXPECT_FLOAT_EQ(SpriteAnimation::show(nullptr, KVAniTypeShowPop, 0), 0);
}

TEST_F(SpriteAnimationTest, HidesEndHiddenAndMayRemoveTheSprite) {
    RKSprite* sprite = star();
    EXPECT_FLOAT_EQ(SpriteAnimation::hide(sprite, KVAniTypeHideShrink, {400, 500}, false), 0.5f);
    advance(0.25);
    // Half of the 0.5 s has passed, and x is halfway between 200 and 400.
    EXPECT_NEAR(sprite->getPositionX(), 300, 0.5);
    advance(0.3);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0);
    EXPECT_EQ(sprite->getPosition(), Vec2(400, 500));

    RKSprite* inPlace = star();
    // Passing this constant for both coordinates shrinks the sprite where it stands, so it must
    // still be at (200, 300) afterwards.
    SpriteAnimation::hide(inPlace, KVAniTypeHideShrink, {SpriteAnimation::HIDE_IN_PLACE, SpriteAnimation::HIDE_IN_PLACE},
                          false);
    RKSprite* gone = star();
    // The sprite may be destroyed during this test, so it is watched weakly and the raw pointer is
    // not used after the hide.
    engine::WeakPtr<RKSprite> watch(gone);
    EXPECT_FLOAT_EQ(SpriteAnimation::hide(gone, KVAniTypeHideBurst, {}, true), 0.5f);
    EXPECT_FLOAT_EQ(SpriteAnimation::hide(star(), KVAniTypeHideFade, {}, false), 0.5f);
    advance(0.6);
    EXPECT_EQ(inPlace->getPosition(), Vec2(200, 300));
    EXPECT_FALSE(inPlace->isVisible());
    engine::AutoreleasePool::current().drain();
    EXPECT_FALSE(watch) << "removed with its parent's cleanup";
    EXPECT_FLOAT_EQ(SpriteAnimation::hide(inPlace, 3, {}, true), 0);
}

TEST_F(SpriteAnimationTest, MovesEndOnTheTargetAndReplaceEachOther) {
    struct Case {
        int kind;
        float delay;
        float duration;
        float total;
    };
    // A duration of 9 is passed where it must be ignored. Quick takes 0.2 s, slow 0.5 s and bounce
    // 0.6 s, each plus the delay, so quick gives 0.5 + 0.2 = 0.7. Snap takes 0.1 s and ignores the
    // delay as well. Timed alone uses the given duration.
    for (const Case& c : {Case{KVAniTypeMoveQuick, 0.5f, 9, 0.7f}, Case{KVAniTypeMoveSlow, 0.5f, 9, 1.0f},
                          Case{KVAniTypeMoveSnap, 0.5f, 9, 0.1f}, Case{KVAniTypeMoveTimed, 0.5f, 0, 0.5f},
                          Case{KVAniTypeMoveTimed, 0, 2, 2.0f}, Case{KVAniTypeMoveBounce, 0.5f, 9, 1.1f}}) {
        SCOPED_TRACE(c.kind);
        engine::Node* node = engine::Node::create();
        node->setPosition(0, 0);
        scene->addChild(node);
        EXPECT_FLOAT_EQ(SpriteAnimation::moveTo(node, c.kind, {100, 200}, c.delay, c.duration), c.total);
        EXPECT_NE(node->getActionByTag(SpriteAnimation::MOVE_TAG), nullptr);
        advance(c.total + 0.05);
        EXPECT_EQ(node->getPosition(), Vec2(100, 200));
        node->removeFromParent();
    }

    // The bounce drops below the target first.
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    SpriteAnimation::moveTo(node, KVAniTypeMoveBounce, {100, 200}, 0, 0);
    // The bounce is 50 below the target at 0.3 s and 25 above it at 0.5 s, then settles on 200 by
    // 0.6 s.
    advance(0.3);
    EXPECT_NEAR(node->getPositionY(), 150, 0.5);
    advance(0.2);
    EXPECT_NEAR(node->getPositionY(), 225, 0.5);

    // Starts while the bounce still has 0.1 s to run. If both ran on, the bounce could pull the
    // node back towards (100, 200).
    SpriteAnimation::moveTo(node, KVAniTypeMoveSnap, {0, 0}, 0, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "the bounce was replaced";
    advance(0.15);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    // Nothing is started for an unknown kind or a null node, and the answer is 0.
    EXPECT_FLOAT_EQ(SpriteAnimation::moveTo(node, 5, {9, 9}, 0, 0), 0);
    EXPECT_FLOAT_EQ(SpriteAnimation::moveTo(nullptr, KVAniTypeMoveSnap, {9, 9}, 0, 0), 0);
}

} // namespace
