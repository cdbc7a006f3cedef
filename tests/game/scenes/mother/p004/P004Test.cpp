/*
 * Plays the hospital scene by simulated touches and checks its rules up to the first treatments:
 * which tool may be lifted in which state, how close a proxy must come to a bone, and what the
 * gown and the box of jewels do. Tests get the scene from enterHospital or enterAfterTheBox, which
 * set the treatment queue themselves so that a shuffled order cannot change a result. Progress
 * lives in the scene's state, its queue and the tags on the tools' stars. Checks made between
 * touches read what the touch handler did at once; those after advance read what timed actions
 * did.
 */
#include "tests/game/scenes/mother/p004/P004Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

class P004Test : public P004Fixture {};

TEST_F(P004Test, AtFirstOnlyTheGownIsTakenAndAnotherToolPulsesTheGownHolderWithBothSounds) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getState(), P004::WAIT_GOWN);
    RKSprite* blood = part(scene, "blood");
    RKSprite* gownHolder = part(scene, "gownHolder");
    ASSERT_NE(blood, nullptr);

    // No frame runs between the press and these checks, so the pulse and both sounds must be
    // started by the touch handler itself. The blood tool is neither due nor starred here, which
    // is why it is refused.
    touchBegan(1, centreOf(blood));
    EXPECT_GT(gownHolder->getNumberOfRunningActions(), 0u) << "the due tool's holder pulses";
    EXPECT_TRUE(Common::sound.isPlaying("Common:pickRong"));
    EXPECT_TRUE(Common::sound.isPlaying("Common:tips02"));
    touchEnded(1, centreOf(blood));
    EXPECT_TRUE(blood->isVisible()) << "the blood tool stays in its holder";

    // The holder is emptied by its opacity, not by its visible flag, so a check on isVisible would
    // miss this change.
    touchBegan(1, centreOf(scene->getGown()));
    EXPECT_EQ(gownHolder->getOpacity(), 0) << "the gown is taken out of its holder";
    touchEnded(1, centreOf(scene->getGown()));
}
// The table pins two ways in: a tool opens when its own state is due, or when its star tag is 1
// because it was used before. ANAESTHESIA_RUNNING overrides the star: the gown with star 1 is
// taken in WAIT_OXYGEN but refused there.
TEST_F(P004Test, EachToolIsRefusedByItsOwnGate) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    const struct {
        int state;
        const char* tool;
        int starTag;
        bool refused;
    } cases[] = {
        {P004::WAIT_GOWN, "gown", 0, false},           {P004::WAIT_OXYGEN, "gown", 0, true},
        {P004::WAIT_OXYGEN, "gown", 1, false},         {P004::ANAESTHESIA_RUNNING, "gown", 1, true},
        {P004::WAIT_GOWN, "blood", 0, true},           {P004::WAIT_GOWN, "blood", 1, false},
        {P004::WAIT_OXYGEN, "blood", 0, false},        {P004::ANAESTHESIA_RUNNING, "oxygenMask", 1, true},
        {P004::WAIT_TRANSFUSION, "Transfusion", 0, false}, {P004::WAIT_GOWN, "Transfusion", 0, true},
        {P004::WAIT_ANAESTHESIA, "mazhuizhen", 0, false}, {P004::WAIT_OXYGEN, "mazhuizhen", 0, true},
        {P004::WAIT_OXYGEN, "mazhuizhen", 1, false},   {P004::ANAESTHESIA_RUNNING, "mazhuizhen", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " in state " + std::to_string(c.state) + ", star " +
                     std::to_string(c.starTag));
        RKSprite* tool = part(scene, c.tool);
        ASSERT_NE(tool, nullptr);
        starOf(tool)->setTag(c.starTag);
        // A queue holding one value hands that value over as the next state, so a case can start
        // anywhere without playing up to it. No frame passes before the check, so the state cannot
        // move on in between.
        scene->setTreatmentQueue({c.state});
        scene->_randomOneState();
        EXPECT_EQ(scene->isTouchRefused(tool), c.refused);
        // Puts the star back so that a finished tool from this case is not carried into a later
        // case about another tool.
        starOf(tool)->setTag(0);
    }
}
// Pairs of distances sit on both sides of each limit: 19.99 hits and 20 misses for the arm and the
// hand, 9.99 hits and 10 misses for the mouth. A comparison changed from less-than to
// less-or-equal fails the second of each pair.
TEST_F(P004Test, ProxyHitTestsAreStrict) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    RKSkeletonAnimation* mother = scene->getMother();
    const struct {
        const char* mover;
        const char* bone;
        int type;
        float distance;
        bool hit;
    } cases[] = {
        {"bloodLettSpr", "arm", P004::COLLIDE_BLOOD_ARM, 19.99f, true},
        {"bloodLettSpr", "arm", P004::COLLIDE_BLOOD_ARM, 20, false},
        {"injectorAnimAnchor", "arm", P004::COLLIDE_INJECTOR_ARM, 19.99f, true},
        {"injectorAnimAnchor", "arm", P004::COLLIDE_INJECTOR_ARM, 20, false},
        {"needle_pin", "hand", P004::COLLIDE_NEEDLE_HAND, 19.99f, true},
        {"needle_pin", "hand", P004::COLLIDE_NEEDLE_HAND, 20, false},
        {"oxygenMask_pin", "mouth", P004::COLLIDE_OXYGEN_MOUTH, 9.99f, true},
        {"oxygenMask_pin", "mouth", P004::COLLIDE_OXYGEN_MOUTH, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mover) + " at " + std::to_string(c.distance));
        engine::Node* mover = scene->getSceneJson()->getSubNode(c.mover);
        ASSERT_NE(mover, nullptr);
        // The offset is straight up, so the length of the difference is the tabled distance
        // itself. It is added in world space and then converted, because the mover's position is
        // in its parent's space.
        const Vec2 target = mother->getBoneWorldPosition(c.bone) + Vec2(0, c.distance);
        mover->setPosition(mover->getParent()->convertToNodeSpace(target));
        EXPECT_EQ(scene->_collideWithChar(nullptr, c.type), c.hit);
    }
}
TEST_F(P004Test, TheGownDroppedBesideTheMotherFliesBackWithItsHolderOpaqueAndItsArrowStopped) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    RKSprite* gown = scene->getGown();
    const Vec2 home = gown->getPosition();
    const Vec2 start = centreOf(gown);
    touchBegan(1, start);
    advance(0.2);
    // The path ends far to the right of the points where the other tests drop the gown on her, so
    // the release counts as a miss.
    for (const Vec2& point : {Vec2(400, 150), Vec2(680, 160), Vec2(690, 700), Vec2(700, 1250)}) {
        touchMoved(1, point);
        step();
    }
    EXPECT_TRUE(part(scene, "hintarrow")->getNumberOfRunningActions() > 0) << "the arrow shows where it goes";
    touchEnded(1, Vec2(700, 1250));
    advance(0.4);
    EXPECT_LT(gown->getPosition().distance(home), 0.5f);
    EXPECT_EQ(part(scene, "gownHolder")->getOpacity(), 255);
    EXPECT_FALSE(part(scene, "hintarrow")->isVisible());
    // Hiding the arrow is not enough: an action left running would go on moving an invisible node,
    // so both are checked.
    EXPECT_EQ(part(scene, "hintarrow")->getNumberOfRunningActions(), 0u);
    // A miss must leave the state and the gown's touch as they were, or the player could not try
    // again.
    EXPECT_EQ(scene->getState(), P004::WAIT_GOWN);
    EXPECT_TRUE(gown->isEnabled());
}
TEST_F(P004Test, TheGownOnTheMotherChangesHerDressAndTheBoxOpensAfterTheFourthPiece) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    dragAlong({centreOf(scene->getGown()), Vec2(300, 500), Vec2(400, 700)}, 0.3);
    const engine::Skin* skin = scene->getMother()->getSkeleton().getSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getName(), "wuman02");
    // The dress changes in the drop itself, but the box waits for the flying pieces. It is still
    // closed right after the drag and open 0.3 s later, while the state stays WAIT_GOWN until the
    // box has been filled.
    EXPECT_FALSE(scene->getBoxDialog()->isShowing()) << "the jewellery is still flying";
    advance(0.3);
    EXPECT_TRUE(scene->getBoxDialog()->isShowing());
    EXPECT_EQ(scene->getState(), P004::WAIT_GOWN);
    EXPECT_EQ(scene->getCurrentTool(), scene->getGown());
}
TEST_F(P004Test, AMissedJewelFliesBackAndThePlacedFourthClosesTheBoxIntoTheStarredCasket) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    dressMother(scene);
    RKSprite* crown = scene->getBoxLayout()->getSubSprite("crown");
    const Vec2 home = crown->getPosition();
    // The crown is let go 150 right and 60 up from where it lay, away from its slot crown_1, so it
    // has to fly home.
    dragAlong({centreOf(crown), centreOf(crown) + Vec2(150, 60)}, 0.3);
    advance(0.4);
    EXPECT_LT(crown->getPosition().distance(home), 0.5f);
    EXPECT_TRUE(crown->isEnabled()) << "a missed jewel can be dragged again";
    EXPECT_EQ(scene->getJewelsPlaced(), 0);

    placeJewel(scene, "crown");
    EXPECT_EQ(scene->getJewelsPlaced(), 1);
    EXPECT_FALSE(crown->isEnabled()) << "a placed jewel stays";
    // fillBox drags the crown once more, but it is disabled by now and must not count twice. The
    // three other jewels bring the count from 1 to 4, which closes the box.
    fillBox(scene);

    RKSprite* gown = scene->getGown();
    EXPECT_EQ(gown->getSpriteFileName(), P004::CASKET_FILE);
    // The star's tag is set as soon as the box closes, while the star is looked for on screen half
    // a second later. Code that asks whether a tool is done reads the tag.
    EXPECT_EQ(starOf(gown)->getTag(), 1);
    advance(0.5);
    EXPECT_TRUE(starOf(gown)->isVisible());
    EXPECT_EQ(starOf(gown)->getUserString(), "get");
    EXPECT_EQ(scene->getState(), P004::WAIT_OXYGEN) << "[16, 6, 12] makes the oxygen mask due";
    // The queue is consumed from its back: of transfusion, blood, oxygen the last one became the
    // state, and the other two remain in order.
    EXPECT_EQ(scene->getTreatmentQueue(), (std::vector<int>{P004::TRANSFUSION_DUE, P004::BLOOD_DUE}));
    advance(1);
    EXPECT_FALSE(scene->getBoxDialog()->isShowing());
}
TEST_F(P004Test, TheClosedBoxTappedWhileTheOxygenMaskIsDueReopensAndTheMaskComesBack) {
    P004* scene = enterAfterTheBox();
    ASSERT_NE(scene, nullptr);

    // The gown's star is 1, so the casket answers out of turn. The jewel count starts from 0
    // again, and after the refill the oxygen mask is due with the same two entries queued: nothing
    // is lost or queued twice.
    tapNode(scene->getGown());
    advance(0.5);
    EXPECT_TRUE(scene->getBoxDialog()->isShowing());
    EXPECT_EQ(scene->getJewelsPlaced(), 0);
    fillBox(scene);
    EXPECT_EQ(scene->getState(), P004::WAIT_OXYGEN);
    EXPECT_EQ(scene->getTreatmentQueue(), (std::vector<int>{P004::TRANSFUSION_DUE, P004::BLOOD_DUE}));
}
TEST_F(P004Test, HerSleepCompletingClosesTheDrapeAndOpensTheFinishDialog) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(storedInt(ProgressKeys::SCENE_NO), 4);
    // Starting the sleep animation directly skips the treatments, so what follows hangs on its
    // completion alone. Progress was asserted to be 4 before, which makes the later 5 proof of a
    // step forward.
    scene->getMother()->playAnimation("aniSleep", false, 0);
    advance(2.5);
    EXPECT_NE(_log.find("show nextBtn!!!!!!!!!!!"), std::string::npos);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 5);
    EXPECT_NE(scene->frameJson.get(), nullptr) << "game 4 opens the finish dialog at once";
    RKSkeletonAnimation* curtain = scene->getSceneJson()->getSubSkeleton("curtainAnim");
    EXPECT_GT(curtain->getCurrent(0)->getTime(), 0.2f) << "the drape closes";
}

// On this 1:2 frame the layout's origin is not the world's, so code that mixes layout and world
// coordinates goes wrong here even if it works on a frame where both coincide.
class P004TallFrameTest : public P004Test {
protected:
    // The frame is configured in the constructor because the test framework builds the fixture
    // before it calls SetUp, where the game starts.
    P004TallFrameTest() { configure({{768, 1536}, {768, 1536}, engine::ResolutionPolicy::UNKNOWN, true}); }
};

TEST_F(P004TallFrameTest, TheArrowAndTheGownFindTheirTargetsWhereTheLayoutIsNotAtTheOrigin) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    RKSprite* shadow = part(scene, "gown_Shodow");
    // Guards the premise: with the layout at the origin, the distance checks below would pass
    // whichever space the code used.
    ASSERT_GT(worldOf(scene->getSceneJson()).y, 1.0f) << "the layout is centred on the tall frame";
    touchBegan(1, centreOf(scene->getGown()));
    RKSprite* arrow = part(scene, "hintarrow");
    EXPECT_LT(worldOf(arrow).distance(worldOf(shadow)), 0.5f);
    touchEnded(1, centreOf(scene->getGown()));
    advance(0.5);
    dragAlong({centreOf(scene->getGown()), worldOf(shadow) + Vec2(-40, -40), worldOf(shadow)}, 0.4);
    advance(0.5);
    EXPECT_TRUE(scene->getBoxDialog()->isShowing()) << "the gown over her body hits";
    fillBox(scene);
    advance(1);
    ASSERT_EQ(scene->getState(), P004::WAIT_OXYGEN);
    dragProxyToBone(scene, "oxygenMask", "mouth");
    EXPECT_EQ(part(scene, "oxygenMask")->getTag(), 0);
    EXPECT_TRUE(Common::sound.isPlaying("P004:breathe")) << "the mask's proxy reaches her mouth";
}

class P004StrippedLayoutTest : public P004StrippedLayoutFixture {};

TEST_F(P004StrippedLayoutTest, ALayoutWithoutAToolOrWithoutTheMotherLogsAndPlaysOn) {
    for (const char* missing : {"blood", "mirelle"}) {
        SCOPED_TRACE(missing);
        restart();
        _log.clear();
        // The layout must be changed before the scene is entered. stripPart reads the pack's file
        // each time, so the second round lacks the mother alone and not the blood tool as well.
        stripPart(missing);
        P004* scene = enterHospital();
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(_log.find(missing), std::string::npos);
        // From here on nothing is expected of the scene except that it survives: the gown is
        // dropped where the mother would be, and another touch follows.
        dragAlong({centreOf(scene->getGown()), Vec2(300, 500), Vec2(400, 700)}, 0.3);
        advance(1);
        touchBegan(1, Vec2(240, 150));
        touchEnded(1, Vec2(240, 150));
        step();
    }
}

} // namespace
