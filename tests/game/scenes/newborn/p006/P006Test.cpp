/*
 * Plays the bath scene from the map with simulated taps and drags, letting time pass between them,
 * and checks what the scene shows, stores and logs. A test enters the scene first, which fills the
 * shared bath pointer that the other helpers read, and then soaps, showers, towels, combs or drops
 * toys through them. Progress across the tools is read as a five-character string of lit and dark
 * stars. Replacement layouts, dialogs and shape files are written before the scene is entered, so
 * that it loads them. The toy tests add a hand-stepped drag, because they look at the physics
 * between single frames.
 */
#include "tests/support/SceneFixture.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "game/scenes/newborn/p006/P006.h"
#include "game/shell/Loading.h"
#include "game/shell/P010.h"
#include "engine/core/Color.h"
#include "game/shell/Common.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, not
// an error, so a caller has to check that it finds what it looks for.
std::string packFile(const std::string& path) {
    std::ifstream in(std::string(ASSET_PACK_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class P006Test : public SceneFixture {
protected:
    // Progress is seeded before the map is entered. The cast gives null when another scene comes
    // up, and bath is then null too, so callers assert on the result before they use any other
    // helper.
    P006* enterBath() {
        seedProgress(6, 6);
        bath = dynamic_cast<P006*>(enterSceneFromMap(P006::NUMBER));
        return bath;
    }
    // The entrance over: the baby in the tub and the tools open.
    bool waitForBaby() {
        // Both conditions are needed: the baby joins the scene node about a second before the
        // tools are enabled. Tool 101 stands for the rest here; the entrance test checks all five
        // tags.
        return runUntil(
            [this] { return bath->getBaby()->getParent() == bath->getSceneJson() && tool(101)->isEnabled(); }, 15);
    }
    P006* enterBathWithBaby() {
        // The order matters: waitForBaby reads through bath, so it may run only after enterBath
        // has returned a scene.
        if (!enterBath() || !waitForBaby()) {
            return nullptr;
        }
        return bath;
    }

    RKSprite* tool(int tag) const { return bath->getTool(tag); }
    // Null when the tool has no child named star or that child is not an RKSprite; stars() reads
    // the result without checking it.
    RKSprite* star(int tag) const { return dynamic_cast<RKSprite*>(tool(tag)->getChildByName("star")); }
    std::string stars() const {
        // One character per tool in tag order. "**.*." means that 101, 102 and 104 are lit while
        // 103 and 105 are dark.
        std::string lit;
        for (int tag : {101, 102, 103, 104, 105}) {
            lit += star(tag)->isVisible() ? '*' : '.';
        }
        return lit;
    }

    // Both nodes are looked up by name at the moment of the drag. The half second afterwards gives
    // what the release sets off time to show before a test checks it.
    void drag(const char* toolName, const char* target, double seconds) {
        dragNodeTo(findNode(toolName), findNode(target), seconds);
        advance(0.5);
    }
    void soapEveryBlot() {
        for (const char* blot : {"blot_01", "blot_02", "blot_03"}) {
            drag("tool_01", blot, 1.5);
        }
    }
    // Four seconds over the baby are enough to rinse off all the foam, where a drag of 0.5 leaves
    // some. The wait afterwards lets the drops finish fading in, so their opacity can be checked.
    void showerTheBaby() {
        drag("tool_02", "baby", 4);
        advance(2.0);
    }
    void towelTheBaby() { drag("tool_04", "baby", 6); }

    // A bubble still rising behind the baby, or null.
    RKSprite* newBubble() const {
        for (RKSprite* bubble : bubbles()) {
            // A bubble becomes enabled once it has come in front of the baby, so a disabled one is
            // still on its way up. The visibility test leaves out popped bubbles that have not yet
            // been removed from the scene.
            if (!bubble->isEnabled() && bubble->isVisible()) {
                return bubble;
            }
        }
        return nullptr;
    }
    // Bubbles are recognised by their image path among the scene's children. The pointers are
    // plain ones: a bubble leaves the scene when it pops, so a test that looks at it later must
    // hold a RefPtr.
    std::vector<RKSprite*> bubbles() const {
        std::vector<RKSprite*> found;
        for (engine::Node* child : bath->getSceneJson()->getChildren()) {
            auto* sprite = dynamic_cast<RKSprite*>(child);
            if (sprite && sprite->getSpriteFileName().find("bubble/bubble") != std::string::npos) {
                found.push_back(sprite);
            }
        }
        return found;
    }

    // Null until enterBath runs. It does not own the scene, and must be set again when the bath is
    // left and entered a second time.
    P006* bath = nullptr;
};

// ---- the entrance

TEST_F(P006Test, TheEntranceShowsTheThermometerTheDialogAndCarriesTheBabyInBeforeTheToolsOpen) {
    ASSERT_NE(enterBath(), nullptr);
    RKSkeletonAnimation* thermometer = bath->getSceneJson()->getSubSkeleton("thermometer");
    ASSERT_NE(thermometer, nullptr);
    // Copied now because the skeleton is gone once the dialog is up, while the baby's final place
    // is checked against it further down, 120 units lower.
    const Vec2 thermometerAt = thermometer->getPosition();
    EXPECT_FALSE(thermometer->isVisible());
    tapNode("tool_03");
    EXPECT_FALSE(bath->isFrameOut()) << "the tools wait for the baby";

    // The waits add up: the thermometer is checked 1.1 s after entry, the dialog at 2.6 s and
    // again at 6.4 s. Changing one wait shifts all the later checks.
    advance(1.1);
    EXPECT_TRUE(thermometer->isVisible());
    EXPECT_EQ(thermometer->getPlayingAnimationName(0), "aniThermometerSmall01");
    advance(1.5);
    ASSERT_NE(bath->getTemperatureDialog(), nullptr);
    EXPECT_TRUE(bath->getTemperatureDialog()->isShowing());
    EXPECT_EQ(bath->getSceneJson()->getSubSkeleton("thermometer"), nullptr) << "removed when the dialog comes";
    advance(3.8);
    EXPECT_TRUE(bath->getTemperatureDialog()->isShowing());
    advance(0.5 + KVModalDialog::HIDE_DELAY);
    EXPECT_FALSE(bath->getTemperatureDialog()->isShowing());
    advance(1.6);
    EXPECT_EQ(bath->getBaby()->getParent(), bath->getSceneJson());
    EXPECT_EQ(bath->getBaby()->getPosition(), thermometerAt - Vec2(0, 120));
    EXPECT_FALSE(tool(101)->isEnabled()) << "the hand is still on its way down";
    advance(1.0);
    for (int tag : {101, 102, 103, 104, 105}) {
        EXPECT_TRUE(tool(tag)->isEnabled()) << tag;
    }
    // The same tap that was refused at the start now brings the frame out, so the earlier refusal
    // came from the entrance and not from a missed touch.
    tapNode("tool_03");
    EXPECT_TRUE(bath->isFrameOut());
}

TEST_F(P006Test, ADialogClosedEarlyLeavesTheCloseStepNothingToCloseAndTheBabyStillComes) {
    ASSERT_NE(enterBath(), nullptr);
    // Three seconds is past the 2.6 s at which the entrance test finds the dialog showing, and
    // well before the scene closes it by itself.
    advance(3.0);
    ASSERT_NE(bath->getTemperatureDialog(), nullptr);
    bath->getTemperatureDialog()->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
    advance(1.0);
    EXPECT_FALSE(bath->getTemperatureDialog()->isShown());
    // The dialog is read after it has left its parent, so this relies on the scene still holding
    // on to it.
    EXPECT_EQ(bath->getTemperatureDialog()->getParent(), nullptr) << "it removed itself";
    EXPECT_TRUE(waitForBaby());
}

// ---- the baby

TEST_F(P006Test, TheIdleCycleMovesOnOnlyAtTheSecondLoopOfTrackZeroAndEachStepClearsTheOtherTracks) {
    ASSERT_NE(enterBath(), nullptr);
    RKSkeletonAnimation* baby = bath->getBaby();
    struct Step {
        int track;
        int loops;
        int nextTrack;
        const char* next;
    };
    // Each row is a report of a finished loop, followed by the track and animation that must play
    // after it. The rows run in order on one baby: the first loop of track 0 changes nothing, the
    // second moves on to track 1, and the last row returns to track 0.
    const Step steps[] = {{0, 1, 0, "aniIdle03"}, {0, 2, 1, "aniIdle02"}, {1, 1, 2, "aniIdle03"},
                          {2, 1, 3, "aniSmile"},  {3, 1, 0, "aniIdle03"}};
    for (const Step& step : steps) {
        // Labels a failure with track and loop in one number: track 0, loop 2 gives 2, and track
        // 3, loop 1 gives 31.
        SCOPED_TRACE(step.track * 10 + step.loops);
        bath->babyAnimationCompleted(step.track, step.loops);
        EXPECT_EQ(baby->getPlayingAnimationName(step.nextTrack), step.next);
        for (int track = 0; track < 4; ++track) {
            if (track != step.nextTrack) {
                EXPECT_EQ(baby->getPlayingAnimationName(track), "") << track;
            }
        }
    }
    // Track 0 has to loop, since the cycle moves on only when its second loop is reported.
    EXPECT_TRUE(baby->isAnimationLoop(0));
}

TEST_F(P006Test, BubblesAreRefusedForTwoSecondsThenRiseAboveTheBabyAndPopByThemselvesOrWhenTapped) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    // The baby's z order is the reference for both stages: a bubble starts 5 above it and jumps to
    // 100 above it once it can be tapped.
    const int babyZ = bath->getBaby()->getLocalZOrder();
    ASSERT_TRUE(runUntil([this] { return newBubble() != nullptr; }, 4));
    RKSprite* bubble = newBubble();
    EXPECT_EQ(bubble->getLocalZOrder(), babyZ + 5);
    advance(2.1);
    EXPECT_TRUE(bubble->isEnabled());
    EXPECT_EQ(bubble->getLocalZOrder(), babyZ + 100);
    // Keeps the popped bubble alive after the scene drops it, so that its missing parent can still
    // be read below.
    engine::RefPtr<RKSprite> tapped(bubble);
    tapNode(bubble);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_TRUE(Common::sound.isPlaying("P006:bubble"));
    advance(1.1);
    EXPECT_EQ(tapped->getParent(), nullptr);

    ASSERT_TRUE(runUntil([this] { return newBubble() != nullptr; }, 4));
    engine::RefPtr<RKSprite> rising(newBubble());
    // The second bubble is left untapped. Once above 1050 it must leave the scene by itself within
    // the next two seconds.
    ASSERT_TRUE(runUntil([&rising] { return rising->getPositionY() > 1050; }, 8));
    ASSERT_TRUE(runUntil([&rising] { return rising->getParent() == nullptr; }, 2));
    EXPECT_TRUE(Common::sound.isPlaying("P006:bubble"));
}

// ---- the tools and their stars

TEST_F(P006Test, TowelFirstLightsNothingSoapThenTowelLightsThreeAndOpensTheHairToTheCombOnce) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    // Towelling before any soap must earn nothing; the same movement is repeated after the
    // soaping, where it lights three stars.
    towelTheBaby();
    EXPECT_EQ(stars(), ".....") << "no blot is soaped";
    drag("tool_05", "hair", 1);
    EXPECT_FALSE(bath->getHair()->isEnabled());
    EXPECT_EQ(stars(), ".....") << "the comb waits for the towel's star";

    soapEveryBlot();
    for (RKSprite* blot : bath->getBlots()) {
        EXPECT_EQ(blot->getUserTag(), 1);
    }
    EXPECT_FALSE(bath->getFoams().empty());
    EXPECT_EQ(stars(), ".....") << "the soap never lights by itself";
    towelTheBaby();
    // The shower was never used here, yet star 102 lights as well: after soaping, the towel
    // completes 101, 102 and 104 together.
    EXPECT_EQ(stars(), "**.*.");
    EXPECT_TRUE(bath->getHair()->isEnabled());

    drag("tool_05", "hair", 1);
    EXPECT_FALSE(tool(105)->isEnabled()) << "the comb's touch is ended by program while it strokes";
    // The stroke runs on after the drag has ended. Only after this wait are the fifth star lit,
    // the comb enabled and back at its saved place, and the hair closed to a second combing.
    advance(5.5);
    EXPECT_EQ(stars(), "**.**");
    EXPECT_TRUE(tool(105)->isEnabled());
    EXPECT_FALSE(bath->getHair()->isEnabled());
    EXPECT_EQ(tool(105)->getPosition(), tool(105)->getSavedPosition());

    // The fifth star comes from the toys; then one Next, once, and the frontier moves.
    bath->showStarOfTool(tool(103));
    // Lighting the last star directly does not finish the scene; the next use of a tool does,
    // which is why tool_01 is tapped afterwards.
    EXPECT_FALSE(bath->isFinished());
    tapNode("tool_01");
    advance(0.5);
    EXPECT_TRUE(bath->isFinished());
    EXPECT_NE(findNode(PBase::NEXT_BUTTON_NAME), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 7);
    tapNode("tool_01");
    advance(0.5);
    // The buttons are counted among the children because a lookup by name would find one and not
    // reveal a second.
    int nextButtons = 0;
    for (engine::Node* child : bath->getUILayer()->getChildren()) {
        nextButtons += child->getName() == PBase::NEXT_BUTTON_NAME ? 1 : 0;
    }
    EXPECT_EQ(nextButtons, 1);
}

TEST_F(P006Test, AShowerLeavingFoamStaysDarkACleanOneLightsTwoAndAShowerAfterTheTowelWetsAgain) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    soapEveryBlot();
    // Too short a shower to remove all the foam, so neither the soap's star nor the shower's may
    // light.
    drag("tool_02", "baby", 0.5);
    EXPECT_FALSE(bath->getFoams().empty());
    EXPECT_FALSE(bath->isShowering()) << "the step stops with the star rule";
    EXPECT_EQ(stars(), ".....");

    showerTheBaby();
    EXPECT_TRUE(bath->getFoams().empty());
    EXPECT_EQ(stars(), "**...");
    for (RKSprite* drop : bath->getDrops()) {
        // A tag of 1 marks a wet drop and 0 a dry one; the opacity follows the tag with a delay
        // when the drop gets wet.
        EXPECT_EQ(drop->getUserTag(), 1);
        EXPECT_EQ(drop->getOpacity(), 255);
    }
    EXPECT_FALSE(Common::sound.isPlaying("P006:water")) << "stopped on release";

    towelTheBaby();
    EXPECT_EQ(stars(), "**.*.");
    for (RKSprite* drop : bath->getDrops()) {
        EXPECT_EQ(drop->getUserTag(), 0);
        EXPECT_EQ(drop->getOpacity(), 0);
    }
    // Wetting the baby again resets the drops but takes no star back.
    showerTheBaby();
    EXPECT_EQ(stars(), "**.*.") << "the towel's star stays lit";
    for (RKSprite* drop : bath->getDrops()) {
        EXPECT_EQ(drop->getUserTag(), 1);
    }
}

TEST_F(P006Test, ADropDriedWhileItsFadeInWaitsStaysDry) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    RKSprite* drop = bath->getDrops().front();
    const Vec2 dropInWorld = drop->getParent()->convertToWorldSpace(drop->getPosition());
    RKTouchEvent atDrop;
    // The handler is called directly and reads the point in the space of the tool's parent, so the
    // drop's position goes through world space to get there.
    const Vec2 point = tool(102)->getParent()->convertToNodeSpace(dropInWorld);
    atDrop.x = point.x;
    atDrop.y = point.y;
    EXPECT_FALSE(bath->onToolWillMoveTo(tool(102), &atDrop)) << "every step is vetoed";
    ASSERT_EQ(drop->getUserTag(), 1);
    // No time passes between the two calls, so the towel reaches the drop while it is tagged wet
    // but has not begun to fade in.
    EXPECT_FALSE(bath->onToolWillMoveTo(tool(104), &atDrop));
    EXPECT_EQ(drop->getUserTag(), 0);
    // Long enough for the fade to have finished, so a fade that was not cancelled would show up as
    // an opacity above 0.
    advance(2.5);
    EXPECT_EQ(drop->getOpacity(), 0);
    EXPECT_EQ(drop->getUserTag(), 0);
}

// ---- the toy frame and the snapshot

TEST_F(P006Test, TheFrameSlidesInAnyToolTakenSlidesItBackAndAPhotoLeavesItOut) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    RKSprite* frame = bath->getToyFrame();
    // The closed position is read from the layout at run time, so the checks hold for the 140-unit
    // slide and the return, not for a fixed coordinate.
    const float closedX = frame->getPositionX();
    tapNode("tool_03");
    EXPECT_TRUE(bath->isFrameOut());
    // Out is true as soon as the slide begins, open only when it has ended. The second tap falls
    // between the two and must not turn the frame round.
    EXPECT_FALSE(bath->isFrameOpen());
    tapNode("tool_03");
    advance(0.6);
    EXPECT_TRUE(bath->isFrameOpen()) << "a tap while it slides does nothing to it";
    EXPECT_FLOAT_EQ(frame->getPositionX(), closedX - 140);

    bath->onSnapshotBefore();
    EXPECT_FALSE(frame->isVisible());
    bath->onSnapshotAfter();
    EXPECT_TRUE(frame->isVisible());
    bath->onSnapshotClosed();

    // Taking the comb, which has nothing to do with the toys, is enough to send the frame back.
    drag("tool_05", "baby", 0.5);
    advance(0.3);
    EXPECT_FALSE(bath->isFrameOut());
    EXPECT_FLOAT_EQ(frame->getPositionX(), closedX);
    bath->onSnapshotBefore();
    EXPECT_TRUE(frame->isVisible()) << "a frame put away is left as it is";
    bath->onSnapshotClosed();
}

// ---- damaged files and other screens

TEST_F(P006Test, MissingPartsAreLoggedAndTheBathStillPlays) {
    std::string layout = packFile(P006::LAYOUT_FILE);
    for (const char* key : {"\"judgeRect\"", "\"hair\"", "\"thermometer\"", "\"bublePos03\""}) {
        const std::size_t at = layout.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // Overwrites the opening quote and first letter, so "judgeRect" becomes "xudgeRect". The
        // length and the JSON stay valid and only the lookup by that name misses.
        layout.replace(at, 2, "\"x");
    }
    writeResource(P006::LAYOUT_FILE, layout);
    writeResource(P006::DIALOG_FILE, "not a layout");
    ASSERT_NE(enterBathWithBaby(), nullptr);
    EXPECT_TRUE(logContains("judgeRect"));
    EXPECT_TRUE(logContains("thermometer"));
    EXPECT_EQ(bath->getTemperatureDialog(), nullptr);
    // No stars are checked from here on: the steps only have to run to the end without the renamed
    // parts. The comb is drawn over the baby because no node is called hair any more.
    soapEveryBlot();
    showerTheBaby();
    towelTheBaby();
    drag("tool_05", "baby", 1);
    advance(4);
}

class TallScreenP006Test : public P006Test {
protected:
    // Set in the constructor because GoogleTest builds the fixture object before it calls SetUp.
    TallScreenP006Test() { configure({{384, 768}, {384, 768}, engine::ResolutionPolicy::UNKNOWN, true}); }
};

TEST_F(TallScreenP006Test, TheSoapFindsItsPointsOnATallScreen) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    // Makes sure the screen really shifts the visible area; with an origin of 0 a mix-up between
    // world and local points would go unnoticed.
    ASSERT_GT(bath->getVisibleOrigin().y, 0);
    soapEveryBlot();
    for (RKSprite* blot : bath->getBlots()) {
        EXPECT_EQ(blot->getUserTag(), 1);
    }
    showerTheBaby();
    EXPECT_EQ(stars(), "**...");
}

// ---- the toys

// A shape file of the test's own: a flat tub and one circle toy of radius 35.
std::string flatTubShapes() {
    auto point = [](int x, int y) { return "<string>{" + std::to_string(x) + "," + std::to_string(y) + "}</string>"; };
    // Used for both bodies. The mask 65535 has all 16 bits set, so the toy collides with the tub,
    // and a restitution of 0 lets it settle without bouncing.
    const std::string filter = "<key>filter_categoryBits</key><integer>1</integer><key>filter_maskBits</key>"
                               "<integer>65535</integer><key>filter_groupIndex</key><integer>0</integer>"
                               "<key>friction</key><real>0.5</real><key>density</key><real>1</real>"
                               "<key>restitution</key><real>0</real><key>isSensor</key><false/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>bodies</key><dict>"
           "<key>world</key><dict><key>anchorpoint</key><string>{0,0}</string><key>fixtures</key><array><dict>" +
           filter + "<key>fixture_type</key><string>POLYGON</string><key>polygons</key><array><array>" +
           point(0, 300) + point(768, 300) + point(768, 320) + point(0, 320) +
           "</array></array></dict></array></dict>"
           "<key>Latex01</key><dict><key>anchorpoint</key><string>{0.5,0.5}</string><key>fixtures</key><array><dict>" +
           filter + "<key>fixture_type</key><string>CIRCLE</string><key>circle</key><dict><key>radius</key>"
                    "<real>35</real><key>position</key><string>{0,0}</string></dict></dict></array></dict>"
                    "</dict><key>metadata</key><dict><key>format</key><integer>1</integer><key>ptm_ratio</key>"
                    "<real>32</real></dict></dict></plist>";
}

class P006ToyTest : public P006Test {
protected:
    void openFrame() {
        tapNode("tool_03");
        advance(0.6);
    }
    // Down on the item, along a straight line to the point in 1.5 s, held there half a second (the
    // spring settles under the finger), up there.
    void dragItemTo(const char* item, const Vec2& to) {
        const Vec2 from = centreOf(findNode(item));
        touchBegan(1, from);
        step(1);
        // Ninety single steps make 1.5 s at 60 steps a second. Each point is computed from the
        // start, so no rounding error builds up and the last one is exactly the target.
        for (int frame = 1; frame <= 90; ++frame) {
            touchMoved(1, from + (to - from) * (static_cast<float>(frame) / 90));
            step(1);
        }
        advance(0.5);
        touchEnded(1, to);
        step(1);
    }
    // Looks only among the frame's direct children, and gives null for an unknown tag or a child
    // that is not an RKSprite.
    RKSprite* item(int tag) const {
        return dynamic_cast<RKSprite*>(bath->getToyFrame()->getChildByTag(tag));
    }
};

TEST_F(P006ToyTest, ADroppedToyRestsOnTheTubWithoutTurningAndTheBodyGivesItsPositionTimes32) {
    writeResource(P006::SHAPES_FILE, flatTubShapes());
    ASSERT_NE(enterBathWithBaby(), nullptr);
    ASSERT_NE(bath->getTubBody(), nullptr);
    openFrame();
    dragItemTo("toyItem_1", Vec2(384, 700));
    ASSERT_EQ(bath->getToys().size(), 1u);
    RKSprite* toy = bath->getToys().front();
    EXPECT_EQ(bath->getMouseJoint(), nullptr) << "a release leaves no joint";
    EXPECT_EQ(toy->getName(), "toyItem_1");
    EXPECT_EQ(toy->getSpriteFileName(), "game/P006/toy/toy01.png");
    EXPECT_EQ(toy->getLocalZOrder(), P006::FREE_TOY_Z_ORDER);
    // Three seconds, checked frame by frame, so that a turn which later swings back to 0 is caught
    // as well.
    for (int frame = 0; frame < 180; ++frame) {
        step(1);
        ASSERT_FLOAT_EQ(toy->getRotation(), 0) << frame;
    }
    auto* body = static_cast<b2Body*>(toy->getUserData());
    ASSERT_NE(body, nullptr);
    // The tub's top edge at 320 plus the radius of 35 puts the centre at 355. The tolerance of 1
    // allows for the small overlap or gap that Box2D leaves between resting shapes.
    EXPECT_NEAR(toy->getPositionY(), 320 + 35, 1.0);
    EXPECT_LT(body->GetLinearVelocity().Length(), 0.05f);
    // Box2D works in its own units, at 32 scene units each: a toy at y 355 has its body at about
    // 11.09.
    EXPECT_FLOAT_EQ(toy->getPositionX(), body->GetPosition().x * 32);
    EXPECT_FLOAT_EQ(toy->getPositionY(), body->GetPosition().y * 32);

    // An item whose shape the file lacks still gives a toy, logged, with the centre as its anchor.
    dragItemTo("toyItem_2", Vec2(300, 700));
    EXPECT_TRUE(logContains("Latex02"));
    ASSERT_EQ(bath->getToys().size(), 2u);
    EXPECT_EQ(bath->getToys().back()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    advance(1.0);
}

TEST_F(P006ToyTest, EachGrabMakesOneSpringOfFiveHertzThatLagsTheFingerAndEachReleaseLeavesNone) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    RKSprite* first = item(1);
    tapNode(first);
    EXPECT_TRUE(bath->getToys().empty()) << "a closed frame gives nothing";
    EXPECT_EQ(first->getUserTag(), 1);
    tapNode("tool_03");
    // Five steps are far less than the 0.6 s the slide takes, so this tap meets a frame that is
    // out but not yet open.
    step(5);
    tapNode(first);
    EXPECT_TRUE(bath->getToys().empty()) << "nor does a sliding one";
    advance(0.6);

    const Vec2 start = centreOf(first);
    touchBegan(1, start);
    step(1);
    // The toy and its joint exist from the first touch, before any movement or release.
    ASSERT_EQ(bath->getToys().size(), 1u);
    RKSprite* toy = bath->getToys().front();
    b2MouseJoint* joint = bath->getMouseJoint();
    ASSERT_NE(joint, nullptr);
    auto* body = static_cast<b2Body*>(toy->getUserData());
    EXPECT_EQ(joint->GetBodyB(), body);
    EXPECT_TRUE(joint->GetCollideConnected());
    EXPECT_FLOAT_EQ(joint->GetMaxForce(), 1000 * body->GetMass());
    float stiffness = 0;
    float damping = 0;
    // Works out stiffness and damping for 5 Hz and a damping ratio of 0.7 from the masses of the
    // two bodies, so the expected values stay right if the toy's shape changes.
    b2LinearStiffness(stiffness, damping, 5.0f, 0.7f, joint->GetBodyA(), body);
    EXPECT_FLOAT_EQ(joint->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(joint->GetDamping(), damping);
    const Vec2 finger(384, 700);
    for (int frame = 1; frame <= 90; ++frame) {
        const Vec2 at = start + (finger - start) * (static_cast<float>(frame) / 90);
        touchMoved(1, at);
        step(1);
        // Halfway along the path the finger is still moving. A distance of more than 5 shows a
        // spring and not a rigid hold; less than 150 shows that the toy keeps up.
        if (frame == 45) {
            EXPECT_GT(toy->getPosition().distance(at), 5.0f) << "the spring lags behind the finger";
            EXPECT_LT(toy->getPosition().distance(at), 150.0f) << "and follows it";
        }
    }
    advance(0.5);
    EXPECT_TRUE(first->getPosition() == first->getSavedPosition() || first->getParent() == bath->getToyFrame());
    touchEnded(1, finger);
    step(1);
    EXPECT_EQ(bath->getMouseJoint(), nullptr);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->getColor(), engine::Color3B::GRAY);
    // A spent item is grey and disabled, so another tap must leave the number of toys at one.
    tapNode(first);
    EXPECT_EQ(bath->getToys().size(), 1u) << "an item gives its toy once";

    // In the tub it is picked up again: held above, a new spring, none after.
    advance(3.0);
    const Vec2 resting = toy->getPosition();
    // This test uses the tub shape from the pack, so the resting height is checked as a range and
    // not as an exact value.
    EXPECT_GT(resting.y, 300);
    EXPECT_LT(resting.y, 600);
    touchBegan(2, resting);
    step(1);
    EXPECT_EQ(toy->getLocalZOrder(), P006::HELD_TOY_Z_ORDER);
    EXPECT_NE(bath->getMouseJoint(), nullptr);
    touchMoved(2, resting + Vec2(0, 200));
    advance(0.5);
    touchEnded(2, resting + Vec2(0, 200));
    step(1);
    EXPECT_EQ(bath->getMouseJoint(), nullptr);
    EXPECT_EQ(toy->getLocalZOrder(), P006::FREE_TOY_Z_ORDER);
    advance(3.0);
    EXPECT_NEAR(toy->getPositionY(), resting.y, 40) << "back in the tub";
}

TEST_F(P006ToyTest, TheFirstDropLightsTheToyStarQuietlyAndWithTheOtherFourNextLeadsToTheMap) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    soapEveryBlot();
    showerTheBaby();
    towelTheBaby();
    drag("tool_05", "hair", 1);
    advance(5.5);
    // The other four stars must be lit first, so that the toy's star is the one that completes the
    // row.
    ASSERT_EQ(stars(), "**.**");
    openFrame();
    const int starSound = Common::sound.getFreeConParam("Common:star")->audioId;
    dragNodeTo(findNode("toyItem_3"), findNode("baby"), 1.5);
    EXPECT_EQ(stars(), "*****");
    // The id was taken before the drop; finding the same one afterwards shows that the star sound
    // was not started anew.
    EXPECT_EQ(Common::sound.getFreeConParam("Common:star")->audioId, starSound) << "no star animation";
    // Here the drop itself finishes the scene, with no further tap on a tool.
    EXPECT_TRUE(bath->isFinished());
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 7);
    advance(1.0);
    tapNode(PBase::NEXT_BUTTON_NAME);
    EXPECT_NE(waitFor<P010>(), nullptr);
}

TEST_F(P006ToyTest, WithoutAShapeFileAToyStaysWhereItWasMadeAndTheBathIsLeftAndEnteredTwiceCleanly) {
    writeResource(P006::SHAPES_FILE, "not a plist");
    ASSERT_NE(enterBathWithBaby(), nullptr);
    EXPECT_EQ(bath->getTubBody(), nullptr);
    EXPECT_TRUE(logContains("ToyWorld.plist"));
    openFrame();
    dragItemTo("toyItem_1", Vec2(384, 700));
    advance(3);
    ASSERT_EQ(bath->getToys().size(), 1u);
    RKSprite* toy = bath->getToys().front();
    EXPECT_TRUE(logContains("Latex01"));
    // The toy's position is in its parent's space, so it is converted to world space before it is
    // compared with the visible area.
    EXPECT_TRUE(bath->getVisibleRect().containsPoint(toy->getParent()->convertToWorldSpace(toy->getPosition())))
        << "a body without a shape has nothing to fall with";
    EXPECT_EQ(bath->getMouseJoint(), nullptr);

    ASSERT_TRUE(Loading::gotoScene(Common::SCENE_MAP, nullptr, false));
    P010* map = waitFor<P010>();
    ASSERT_NE(map, nullptr);
    advance(2);
    tapNode(map->getSceneIcon(P006::NUMBER));
    ASSERT_TRUE(runUntil([this] { return running<P006>() != nullptr && !isTransitionRunning(); }));
    // The old pointer belongs to the scene that was left, so it is replaced before any helper
    // reads it. The unreadable shape file is still in place for this second visit.
    bath = running<P006>();
    ASSERT_TRUE(waitForBaby());
    openFrame();
    dragItemTo("toyItem_2", Vec2(384, 700));
    advance(1);
    ASSERT_TRUE(Loading::gotoScene(Common::SCENE_MAP, nullptr, false));
    EXPECT_NE(waitFor<P010>(), nullptr);
}

// ---- the scripted run

// A small frame: the run is a minute of play, drawn in software.
TEST_F(P006Test, TheScriptedRunBathesTheBabyAndPlaysTheToysToTheMap) {
    // Seeded here because this test does not go through enterBath.
    seedProgress(6, 6);
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p006.txt", "--size 270x480");
    // The script's own output is attached to a failure, since the status alone does not tell which
    // step went wrong.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

} // namespace
