// The pacifier's picker, the milk close-up and the meal, played by touches on the virtual clock.
#include "tests/game/scenes/newborn/p007/P007Fixture.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKSprite.h"
#include "game/scenes/newborn/p007/P007.h"
#include "game/shell/Common.h"
#include "game/shell/P010.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using engine::Vec2;

// Plays the pacifier and the bottle with one finger, whose position the helpers keep in fingerAt
// between calls. A gesture is always a press, a move that ends early once the scene takes the
// item, and a lift by the test itself; the carry helpers leave the finger down. The close-up has
// its own order: openMilkDialog, then spoonFree to wait for the lids, then carrySpoon. Results are
// read from the status flags, the tool records and the pictures shown, with waits placed on either
// side of a moment where its timing matters.
class P007FeedingTest : public P007Fixture {
protected:
    // Leaves the nose and the other needs out, so that only the tool being tried changes the
    // baby's state.
    void enterQuietNursery() {
        ASSERT_NE(enterNursery(), nullptr);
        freezeRunnyNose();
        clearNeeds();
    }

    // The wait lets the list finish its glide; an item touched earlier would not yet be where it
    // comes to rest.
    void openPicker() {
        tapNode(part("nipple"));
        advance(1.0);
    }

    // Down on the item, 15 to the left in three steps: out of the list and into the hand.
    RKSprite* pullOut(const char* key) {
        // Needs an open picker. The finger is still down on return, so the caller has to carry on
        // from fingerAt and lift.
        RKSprite* item = part(key);
        fingerAt = centreOf(item);
        touchBegan(1, fingerAt);
        step();
        for (int k = 1; k <= 3; ++k) {
            fingerAt = fingerAt - Vec2(5, 0);
            touchMoved(1, fingerAt);
            step();
        }
        return item;
    }

    // The pulled-out pacifier carried towards the mouth until the baby takes it or it arrives.
    bool carryToMouth() {
        // The tool record holds the list item while it is in hand, and an emptied record is the
        // sign that the baby took it. Arriving at the goal with the record still filled gives
        // false.
        const Vec2 goal = boneWorld("mouth") + Vec2(60, 0);
        return moveFingerUntil(goal, [this] { return record("nipple").getRecordNode1() == nullptr; });
    }

    bool logged(const std::string& text) const {
        return std::any_of(logLines().begin(), logLines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // Waits just long enough for the close-up to exist; the lids are still on then, which the
    // spoon's first try relies on.
    void openMilkDialog() {
        tapNode(part("feeder"));
        advance(0.1);
    }

    // The close-up shown and both lids off.
    RKSprite* spoonFree() {
        // Gives null when there is no spoon or the node is no sprite, so callers check it before
        // carrying.
        advance(2.5);
        return dynamic_cast<RKSprite*>(findNode("spoon"));
    }

    // Down on the spoon, carried towards the point until it is taken from the finger or arrives.
    bool carrySpoon(RKSprite* spoon, const Vec2& goal) {
        // The scene disables the spoon when it takes it, and that ends the move with true. A spoon
        // that is disabled from the start would look the same, so the result means something only
        // once the lids are off.
        fingerAt = centreOf(spoon);
        touchBegan(1, fingerAt);
        step();
        return moveFingerUntil(goal, [spoon] { return !spoon->isEnabled(); });
    }

    Vec2 jarTop() { return centreOf(findNode("jarBack")) + Vec2(0, 150); }

    // Leaves a full bottle and a closed close-up. It returns nothing because the ASSERT macros can
    // only be used in a void function.
    void fillTheBottle() {
        openMilkDialog();
        RKSprite* spoon = spoonFree();
        ASSERT_NE(spoon, nullptr);
        ASSERT_TRUE(carrySpoon(spoon, jarTop()));
        lift();
        // Mixing is still going on 8.0 s after the spoon is taken and is over by 8.4, as the
        // spoon's own test checks.
        advance(8.4);
    }
};

TEST_F(P007FeedingTest, ATappedPacifierGoesIntoTheMouthAndItsSuckLightsTheStarOnce) {
    enterQuietNursery();
    openPicker();
    ASSERT_TRUE(scene->isNipplePickerShown());
    // The same tool closes the picker again when it is open.
    tapNode(part("nipple"));
    advance(0.5);
    EXPECT_FALSE(scene->isNipplePickerShown());
    tapNode(part("nipple"));
    // Two frames are too few for a glide, so finding the list at its saved position shows that it
    // was placed there at once.
    step(2);
    RKBase* list = scene->getSceneJson()->getSubBase("nippleView");
    EXPECT_EQ(list->nodeInstance()->getPosition(), list->getSavedPosition()) << "only the run's first opening glides";
    advance(0.5);
    tapNode(part("nip002"));
    EXPECT_TRUE(scene->hasStatus(P007::Nipple));
    EXPECT_TRUE(scene->getMouthNipple()->isVisible());
    EXPECT_EQ(scene->getMouthNipple()->getSpriteFileName(), "game/P007/nip/nips/002.png");
    EXPECT_EQ(scene->getBaby()->getAnimationName(0), "aniSuck");
    advance(0.5);
    EXPECT_TRUE(scene->isNipplePickerShown()) << "a tap leaves the picker open";

    // With the half second above this makes 2.5 s, by which the suck must have ended and lit the
    // star.
    advance(2.0);
    EXPECT_FALSE(scene->hasStatus(P007::Nipple));
    EXPECT_FALSE(scene->getMouthNipple()->isVisible());
    EXPECT_TRUE(starLit("start_3"));
    // Keeps the star's sprite, so that a second suck which replaced it would be noticed.
    RKSprite* star = record("nipple").getSucceedSprite();
    tapNode(part("nip001"));
    advance(2.5);
    EXPECT_EQ(record("nipple").getSucceedSprite(), star);

    scene->addOneModelStatus(P007::Sleep);
    tapNode(part("nip001"));
    EXPECT_FALSE(scene->hasStatus(P007::Nipple)) << "nothing is taken while the baby sleeps";
}

TEST_F(P007FeedingTest, APulledOutPacifierIsTakenAtTheMouthAndComesBackFromElsewhere) {
    enterQuietNursery();
    openPicker();
    RKSprite* item = pullOut("nip003");
    // Makes sure the record is filled before the carry; an empty one would pass for a pacifier
    // already taken.
    ASSERT_EQ(record("nipple").getRecordNode1(), item);
    // The list item is only hidden. What follows the finger is a separate sprite, and the item
    // comes back to its own place afterwards.
    EXPECT_FALSE(item->isVisible());
    EXPECT_TRUE(scene->getMovingNipple()->isVisible());
    EXPECT_FALSE(part("feeder")->isEnabled()) << "the pacifier is the one tool in hand";
    ASSERT_TRUE(carryToMouth());
    // The status follows shortly after the baby takes the pacifier, while the finger is still
    // down.
    advance(0.35);
    EXPECT_TRUE(scene->hasStatus(P007::Nipple));
    EXPECT_EQ(scene->getMouthNipple()->getSpriteFileName(), "game/P007/nip/nips/003.png");
    lift();
    advance(1.2);
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(item->getPosition(), item->getSavedPosition());
    EXPECT_FALSE(scene->isNipplePickerShown());
    EXPECT_TRUE(part("feeder")->isEnabled());
    // Lets the suck run out before the picker is used again.
    advance(2.0);

    for (P007::modelStatus busy : {P007::Suckel, P007::Sleep}) {
        SCOPED_TRACE(busy);
        // Drops the status left by the round before, so each round refuses the pacifier for one
        // reason alone.
        clearNeeds();
        scene->addOneModelStatus(busy);
        openPicker();
        RKSprite* pulled = pullOut("nip001");
        EXPECT_FALSE(carryToMouth()) << "not taken while drinking or asleep";
        lift();
        advance(1.2);
        EXPECT_FALSE(scene->hasStatus(P007::Nipple));
        EXPECT_TRUE(pulled->isVisible());
        EXPECT_FALSE(scene->getMovingNipple()->isVisible());
        EXPECT_FALSE(scene->isNipplePickerShown());
        EXPECT_TRUE(part("tissue")->isEnabled());
    }
}

TEST_F(P007FeedingTest, TheSpoonFillsTheBottleAndTheFullBottleFeedsTheBaby) {
    enterQuietNursery();
    openMilkDialog();
    ASSERT_TRUE(scene->frameDialog);
    RKSprite* spoon = dynamic_cast<RKSprite*>(findNode("spoon"));
    ASSERT_NE(spoon, nullptr);
    const Vec2 rest = spoon->getPosition();
    // The result is ignored because the lids are still on; the spoon's unchanged position is what
    // counts.
    carrySpoon(spoon, jarTop());
    lift();
    EXPECT_EQ(spoon->getPosition(), rest) << "the spoon waits for both lids";

    spoonFree();
    // At the same height as jarTop but 250 to the side, so only the sideways distance can make the
    // jar refuse it.
    EXPECT_FALSE(carrySpoon(spoon, centreOf(findNode("jarBack")) + Vec2(250, 150))) << "beside the jar";
    lift();
    advance(0.4);
    EXPECT_EQ(spoon->getPosition(), spoon->getSavedPosition());
    EXPECT_FALSE(findNode("arrow"));

    ASSERT_TRUE(carrySpoon(spoon, jarTop()));
    lift();
    // 8.0 s and then 8.4 s lie on either side of the end of the mixing, which closes the picture
    // by itself.
    advance(8.0);
    EXPECT_TRUE(scene->frameDialog) << "still mixing";
    advance(0.4);
    EXPECT_FALSE(scene->frameDialog);
    EXPECT_TRUE(scene->isMilkReady());
    EXPECT_EQ(part("feeder")->getSpriteFileName(), "game/P007/feeder/feeder003.png");
    EXPECT_TRUE(part("tissue")->isEnabled());
    advance(1.0);

    // Puts the countdown back to 30. The waits from here to the end add up to 9.2 s besides the
    // carry, so the dirty diaper at the end can only come from the meal shortening it.
    scene->resetUpdateDiaper();
    pickUpTo("feeder", centreOf(part("feeder")) + Vec2(0, 5));
    ASSERT_TRUE(moveFingerUntil(boneWorld("mouth") - Vec2(0, 90), [this] { return scene->hasStatus(P007::Suckel); }));
    lift();
    advance(0.5);
    // The tool's sprite gives way to the bottle's skeleton for the meal and comes back, empty,
    // when it is over.
    EXPECT_FALSE(part("feeder")->isVisible());
    EXPECT_TRUE(scene->getSceneJson()->getSubSkeleton("feederSkeleton")->isVisible());
    advance(1.2);
    EXPECT_EQ(scene->getBaby()->getAnimationName(0), "aniSuck2");
    advance(2.5);
    EXPECT_FALSE(scene->hasStatus(P007::Suckel));
    EXPECT_TRUE(scene->hasStatus(P007::MilkStains));
    EXPECT_FALSE(scene->isMilkReady());
    EXPECT_TRUE(starLit("start_4"));
    EXPECT_EQ(part("feeder")->getSpriteFileName(), "game/P007/feeder/feeder001.png");
    EXPECT_EQ(part("feeder")->getPosition(), part("feeder")->getSavedPosition());
    EXPECT_TRUE(part("feeder")->isEnabled());
    advance(5.0);
    EXPECT_TRUE(scene->hasStatus(P007::DirtyDiaper)) << "the diaper within 5 s of the meal";
}

TEST_F(P007FeedingTest, AnEarlyCloseLeavesTheBottleEmptyAndAMissingCloseUpIsLogged) {
    enterQuietNursery();
    openMilkDialog();
    RKSprite* spoon = spoonFree();
    ASSERT_NE(spoon, nullptr);
    ASSERT_TRUE(carrySpoon(spoon, jarTop()));
    lift();
    // Closes in the middle of the mixing, which takes more than 8 s.
    advance(3.0);
    scene->frameDialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
    // 12 s after the spoon was taken, well past the normal end, so a step left running after the
    // close would have filled the bottle by now.
    advance(9.0);
    EXPECT_FALSE(scene->frameDialog);
    EXPECT_FALSE(scene->isMilkReady());
    EXPECT_TRUE(part("tissue")->isEnabled());
    EXPECT_TRUE(part("feeder")->isEnabled());
    EXPECT_FALSE(Common::sound.isPlaying("P007:voice27"));

    restart();
    // The milk close-up is built from P007_Diapers.json, while the diaper's is built from
    // p007_milk.json.
    writeResource("game/json/P007_Diapers.json", "{");
    enterQuietNursery();
    openMilkDialog();
    advance(0.5);
    EXPECT_TRUE(logged("P007::openMilkDialog"));
    EXPECT_FALSE(scene->isMilkReady());
    EXPECT_TRUE(part("tissue")->isEnabled());
    EXPECT_TRUE(part("feeder")->isEnabled());

    // A picture name without a folder is logged, yet the mouth still gets a path: bare.png becomes
    // game/P007/nip/nips/bare.png.
    part("nip001")->setSpriteFileName("bare.png");
    openPicker();
    tapNode(part("nip001"));
    EXPECT_TRUE(logged("has no folder"));
    EXPECT_EQ(scene->getMouthNipple()->getSpriteFileName(), "game/P007/nip/nips/bare.png");
}

TEST_F(P007FeedingTest, TheWholeNurseryByTouchesEndsAtItsNextButtonAndGoesBackToTheMap) {
    // Not the quiet entry used elsewhere, because the runny nose is needed for the tissue's star
    // further down.
    ASSERT_NE(enterNursery(), nullptr);
    openPicker();
    tapNode(part("nip001"));
    advance(2.6);
    EXPECT_TRUE(starLit("start_3"));

    fillTheBottle();
    ASSERT_TRUE(scene->isMilkReady());
    pickUpTo("feeder", centreOf(part("feeder")) + Vec2(0, 5));
    ASSERT_TRUE(moveFingerUntil(boneWorld("mouth") - Vec2(0, 90), [this] { return scene->hasStatus(P007::Suckel); }));
    lift();
    ASSERT_TRUE(runUntil([this] { return starLit("start_4"); }, 6));
    advance(0.5);

    ASSERT_TRUE(scene->hasStatus(P007::Rhinorrhea));
    // The target's position is in the scene layout's own space, while touches are in world space.
    pickUpTo("tissue", scene->getSceneJson()->convertToWorldSpace(target("tissue", "snot")->getPosition()));
    wiggle(103);
    lift();
    advance(0.5);
    // The tissue has two targets, wiped in two separate strokes, and its star is expected after
    // the second.
    pickUpTo("tissue", scene->getSceneJson()->convertToWorldSpace(target("tissue", "debris")->getPosition()));
    wiggle(102);
    lift();
    advance(0.5);
    EXPECT_TRUE(starLit("start_1"));

    // The meal has cut the countdown to 5 s at most, so 6 s are enough here instead of 30.
    ASSERT_TRUE(runUntil([this] { return scene->hasStatus(P007::DirtyDiaper); }, 6));
    dropDiaperOnTheBaby();
    ASSERT_TRUE(scene->frameDialog);
    advance(0.6);
    pullTab(1, -60);
    pullTab(2, 60);
    pullTab(3, -60);
    pullTab(4, 60);
    // Covers the 1.5 s the close-up stays after the last tab and the change that follows it.
    ASSERT_TRUE(runUntil([this] { return starLit("start_2"); }, 8));
    advance(0.5);

    pickUpTo("skin", {620, 700});
    touchMoved(1, {600, 700});
    step();
    lift();
    ASSERT_TRUE(runUntil([this] { return starLit("start_5"); }, 10));
    advance(1.0);

    // All five stars are lit by now, so the quilt and then the light are what is left before the
    // button shows.
    dragQuiltBy(150);
    advance(0.6);
    tapLight();
    advance(0.6);
    ASSERT_NE(scene->getNextButton(), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 8);
    tapNode(scene->getNextButton());
    EXPECT_NE(waitFor<P010>(10), nullptr);
    // The progress already moved to 8 when the button appeared; leaving by it must not move it
    // again.
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 8);
}

TEST_F(P007FeedingTest, AScriptedPlayerPlaysTheWholeNurseryToTheMap) {
    // Progress is seeded at 7 before the script starts, so the separate run begins from a known
    // state.
    seedProgress(7, 7);
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p007_full.txt", "--size 270x480");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"p007_picker.png", "p007_milk.png", "p007_night.png", "p007_end.png"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(screenshotsDir()) / shot)) << shot;
    }
}

} // namespace
