/*
 * Plays hint arrows on a virtual clock and checks where they are at chosen moments. Each test puts
 * an arrow on the fixture's scene, saves its pose, hands it to ArrowTipAction and then steps time,
 * so a moment is the sum of the advance calls since the play call. The saved pose must exist
 * before create, because runs start from it and return to it. The later tests cover delays,
 * stopping, and which of the object and its sprite may disappear first.
 */
#include "game/shell/ArrowTipAction.h"

#include "engine/core/AutoreleasePool.h"
#include "HintFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Vec2;

class ArrowTipActionTest : public HintFixture {
protected:
    // An arrow at (300, 400), rotated by `rotation`, its rest pose saved by the layout.
    RKSprite* addArrow(float rotation = 0) {
        // addSprite saves the properties before the rotation below is set, so the rotation needs a
        // save of its own. Without it, create could not turn the arrow back to the angle the test
        // asked for.
        RKSprite* sprite = addSprite("img/arrow.png", {300, 400}, 2);
        sprite->setRotation(rotation);
        sprite->saveCurrentRotation();
        return sprite;
    }
};

// Positions are read between stepped frames, so they are compared with a small tolerance instead
// of exactly.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f);
    EXPECT_NEAR(actual.y, expected.y, 0.05f);
}

TEST_F(ArrowTipActionTest, CreateTakesTheRestPoseAndHides) {
    RKSprite* sprite = addArrow(30);
    // Both values now differ from the saved ones, and create treats them differently: the rotation
    // goes back from 75 to the saved 30, while the position (10, 20) becomes the new rest
    // position.
    sprite->setRotation(75);
    sprite->setPosition(10, 20);
    auto arrow = ArrowTipAction::create(sprite);
    EXPECT_EQ(arrow->getArrowSprite(), sprite);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FLOAT_EQ(sprite->getRotation(), 30) << "back to the saved rotation";
    EXPECT_EQ(sprite->getSavedPosition(), Vec2(10, 20)) << "the current position is saved";

    arrow->setArrowSpritePos({50, 60});
    EXPECT_EQ(sprite->getPosition(), Vec2(50, 60));
    EXPECT_EQ(sprite->getSavedPosition(), Vec2(50, 60));
}

TEST_F(ArrowTipActionTest, ASlideRunsAlongTheArrowsRotationAndJumpsBack) {
    RKSprite* sprite = addArrow(90); // its x axis points straight down
    auto arrow = ArrowTipAction::create(sprite);
    arrow->playTipAni(KVAniTypeArrowSlide, false, 3);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(logContains("Common_tips01")) << "the hint sound was asked for";

    // With the x axis pointing down, the slide lowers y and leaves x alone: 25 units after 0.5 s,
    // from 400 to 375.
    advance(0.5);
    expectNear(sprite->getPosition(), {300, 375});
    advance(0.75); // the first slide is over: back, hidden, waiting
    expectNear(sprite->getPosition(), {300, 400});
    EXPECT_FALSE(sprite->isVisible());
    advance(0.5);
    EXPECT_TRUE(sprite->isVisible()) << "second of three slides";
    // This is 4.75 s after the start, by which time all three slides are over.
    advance(3.0);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(sprite->isVisible());
    expectNear(sprite->getPosition(), {300, 400});
}

TEST_F(ArrowTipActionTest, EachKindMovesAsItsRecipeSays) {
    struct Case {
        int kind;
        bool flipped;
        double at;
        Vec2 position;
        float scale;
        float rotation;
    };
    // Rotation 0: the arrow's x axis is the screen's x axis. Scale 2 at rest.
    for (const Case& c : {Case{KVAniTypeArrowNudge, false, 0.25, {295, 400}, 2, 0},
                          Case{KVAniTypeArrowPulse, false, 0.25, {300, 400}, 2.1f, 0},
                          Case{KVAniTypeArrowSwing, false, 0.5, {300, 400}, 2, 22.5f},
                          Case{KVAniTypeArrowSwing, true, 0.5, {300, 400}, 2, -22.5f},
                          Case{KVAniTypeArrowSlideBack, false, 0.5, {290, 400}, 2, 0}}) {
        // The nudge is 5 units back along the x axis at 0.25 s, the slide back 10 units at 0.5 s.
        // The pulse is relative to the rest scale, 2 * 1.05 = 2.1, and flipping the sprite
        // reverses the sign of the swing.
        SCOPED_TRACE(c.kind);
        RKSprite* sprite = addArrow();
        sprite->setFlippedX(c.flipped);
        auto arrow = ArrowTipAction::create(sprite);
        arrow->playTipAni(c.kind, false, 0);
        advance(c.at);
        expectNear(sprite->getPosition(), c.position);
        EXPECT_NEAR(sprite->getScaleX(), c.scale, 0.01f);
        EXPECT_NEAR(sprite->getRotation(), c.rotation, 0.05f);
        // Long enough for each of these runs to end, so what follows checks the pose they leave
        // behind.
        advance(5);
        EXPECT_FALSE(sprite->isVisible());
        expectNear(sprite->getPosition(), {300, 400});
        EXPECT_NEAR(sprite->getRotation(), 0, 0.05f);
        sprite->removeFromParent();
    }
}

TEST_F(ArrowTipActionTest, PlayingAgainRestartsFromTheRestPoseAndRepeatsWithItsInterval) {
    RKSprite* sprite = addArrow();
    auto arrow = ArrowTipAction::create(sprite);
    arrow->playTipAni(KVAniTypeArrowSlide, false, 0);
    advance(0.5);
    // Called in mid-slide. The arrow must be back at rest before another frame runs, and a single
    // running action shows that the first slide was replaced, not joined.
    arrow->playTipAni(KVAniTypeArrowSlide, false, 0);
    expectNear(sprite->getPosition(), {300, 400});
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);

    // Nudge: 1.5 s, then 1 s apart.
    arrow->playTipAni(KVAniTypeArrowNudge, true, 1);
    // Runs last from 0 to 1.5, 2.5 to 4 and 5 to 6.5 s. The checks fall at 2.0 in the first gap,
    // at 2.6 in the second run and at 5.1 in the third.
    advance(2.0);
    EXPECT_FALSE(sprite->isVisible());
    advance(0.6);
    EXPECT_TRUE(sprite->isVisible()) << "the second run began";
    advance(2.5);
    EXPECT_TRUE(sprite->isVisible()) << "and the third";
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(ArrowTipActionTest, ADelayedHintWaitsAndIsCancelledByStop) {
    RKSprite* sprite = addArrow();
    auto arrow = ArrowTipAction::create(sprite);
    arrow->playTipAniDelay(KVAniTypeArrowNudge, false, 3, 1);
    advance(0.9);
    EXPECT_FALSE(sprite->isVisible());
    advance(0.35);
    EXPECT_TRUE(sprite->isVisible());

    arrow->playTipAniDelay(KVAniTypeArrowNudge, false, 3, 1);
    // Half of the 1 s delay has passed when stop is called. The 2 s afterwards go well beyond the
    // moment the hint would have begun.
    advance(0.5);
    arrow->stopTipAni();
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getOpacity(), 0);
    expectNear(sprite->getPosition(), {300, 400});
    advance(2);
    EXPECT_FALSE(sprite->isVisible());
}

TEST_F(ArrowTipActionTest, TheObjectOrItsSpriteMayGoAwayFirst) {
    RKSprite* sprite = addArrow();
    auto arrow = ArrowTipAction::create(sprite);
    arrow->playTipAniDelay(KVAniTypeArrowNudge, false, 3, 1);
    // The pending delay must not reach the destroyed object, nor show the sprite when its second
    // is up.
    arrow.reset(); // the scene let go of its hint during the delay
    advance(2);
    EXPECT_FALSE(sprite->isVisible());

    // The layout removed the sprite: every operation does nothing.
    auto orphan = ArrowTipAction::create(sprite);
    sprite->removeFromParent();
    // Removing the sprite drops the parent's reference and draining drops the pool's. The sprite
    // is then destroyed, since create does not keep it alive, and the object answers null for it.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(orphan->getArrowSprite(), nullptr);
    orphan->playTipAni(KVAniTypeArrowNudge, true, 1);
    orphan->playTipAniDelay(KVAniTypeArrowNudge, true, 1, 1);
    orphan->setArrowSpritePos({1, 1});
    orphan->stopTipAni();
    auto none = ArrowTipAction::create(nullptr);
    none->playTipAni(KVAniTypeArrowSlide, false, 0);
    EXPECT_EQ(ArrowTipAction::createByClone(nullptr)->getArrowSprite(), nullptr);

    // An unknown kind leaves the arrow hidden and still.
    RKSprite* other = addArrow();
    // The temporary object is gone at the end of this statement, so the checks see what it left on
    // the sprite.
    ArrowTipAction::create(other)->playTipAni(5, false, 0);
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ArrowTipActionTest, AClonedArrowLivesAsLongAsItsObject) {
    RKSprite* sprite = addArrow();
    auto arrow = ArrowTipAction::createByClone(sprite);
    RKSprite* clone = arrow->getArrowSprite();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, sprite);
    EXPECT_EQ(clone->getParent(), nullptr);
    // The clone has no parent, so after the drain the object's own reference is what keeps it
    // alive.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(arrow->getArrowSprite(), clone);
    EXPECT_FALSE(clone->isVisible());
    EXPECT_TRUE(sprite->isVisible()) << "the original is left alone";
}

} // namespace
