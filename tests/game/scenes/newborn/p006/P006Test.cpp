#include "tests/support/SceneFixture.h"

#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKTouchEvent.h"
#include "game/scenes/newborn/p006/P006.h"
#include "game/shell/Common.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

std::string packFile(const std::string& path) {
    std::ifstream in(std::string(ASSET_PACK_DIR) + "/" + path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class P006Test : public SceneFixture {
protected:
    P006* enterBath() {
        seedProgress(6, 6);
        bath = dynamic_cast<P006*>(enterSceneFromMap(P006::NUMBER));
        return bath;
    }
    // The entrance over: the baby in the tub and the tools open.
    bool waitForBaby() {
        return runUntil([this] { return bath->getBaby()->getParent() == bath->getSceneJson() && tool(101)->isEnabled(); },
                        15);
    }
    P006* enterBathWithBaby() {
        if (!enterBath() || !waitForBaby()) {
            return nullptr;
        }
        return bath;
    }

    RKSprite* tool(int tag) const { return bath->getTool(tag); }
    RKSprite* star(int tag) const { return dynamic_cast<RKSprite*>(tool(tag)->getChildByName("star")); }
    std::string stars() const {
        std::string lit;
        for (int tag : {101, 102, 103, 104, 105}) {
            lit += star(tag)->isVisible() ? '*' : '.';
        }
        return lit;
    }

    void drag(const char* toolName, const char* target, double seconds) {
        dragNodeTo(findNode(toolName), findNode(target), seconds);
        advance(0.5);
    }
    void soapEveryBlot() {
        for (const char* blot : {"blot_01", "blot_02", "blot_03"}) {
            drag("tool_01", blot, 1.5);
        }
    }
    void showerTheBaby() {
        drag("tool_02", "baby", 4);
        advance(2.0);
    }
    void towelTheBaby() { drag("tool_04", "baby", 6); }

    // A bubble still rising behind the baby, or null.
    RKSprite* newBubble() const {
        for (RKSprite* bubble : bubbles()) {
            if (!bubble->isEnabled() && bubble->isVisible()) {
                return bubble;
            }
        }
        return nullptr;
    }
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

    P006* bath = nullptr;
};

// ---- the entrance

TEST_F(P006Test, TheEntranceShowsTheThermometerTheDialogAndCarriesTheBabyInBeforeTheToolsOpen) {
    ASSERT_NE(enterBath(), nullptr);
    RKSkeletonAnimation* thermometer = bath->getSceneJson()->getSubSkeleton("thermometer");
    ASSERT_NE(thermometer, nullptr);
    const Vec2 thermometerAt = thermometer->getPosition();
    EXPECT_FALSE(thermometer->isVisible());
    tapNode("tool_03");
    EXPECT_FALSE(bath->isFrameOut()) << "the tools wait for the baby";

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
    tapNode("tool_03");
    EXPECT_TRUE(bath->isFrameOut());
}

TEST_F(P006Test, ADialogClosedEarlyLeavesTheCloseStepNothingToCloseAndTheBabyStillComes) {
    ASSERT_NE(enterBath(), nullptr);
    advance(3.0);
    ASSERT_NE(bath->getTemperatureDialog(), nullptr);
    bath->getTemperatureDialog()->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
    advance(1.0);
    EXPECT_FALSE(bath->getTemperatureDialog()->isShown());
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
    const Step steps[] = {{0, 1, 0, "aniIdle03"}, {0, 2, 1, "aniIdle02"}, {1, 1, 2, "aniIdle03"},
                          {2, 1, 3, "aniSmile"},  {3, 1, 0, "aniIdle03"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.track * 10 + step.loops);
        bath->babyAnimationCompleted(step.track, step.loops);
        EXPECT_EQ(baby->getPlayingAnimationName(step.nextTrack), step.next);
        for (int track = 0; track < 4; ++track) {
            if (track != step.nextTrack) {
                EXPECT_EQ(baby->getPlayingAnimationName(track), "") << track;
            }
        }
    }
    EXPECT_TRUE(baby->isAnimationLoop(0));
}

TEST_F(P006Test, BubblesAreRefusedForTwoSecondsThenRiseAboveTheBabyAndPopByThemselvesOrWhenTapped) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    const int babyZ = bath->getBaby()->getLocalZOrder();
    ASSERT_TRUE(runUntil([this] { return newBubble() != nullptr; }, 4));
    RKSprite* bubble = newBubble();
    EXPECT_EQ(bubble->getLocalZOrder(), babyZ + 5);
    advance(2.1);
    EXPECT_TRUE(bubble->isEnabled());
    EXPECT_EQ(bubble->getLocalZOrder(), babyZ + 100);
    engine::RefPtr<RKSprite> tapped(bubble);
    tapNode(bubble);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_TRUE(Common::sound.isPlaying("P006:bubble"));
    advance(1.1);
    EXPECT_EQ(tapped->getParent(), nullptr);

    ASSERT_TRUE(runUntil([this] { return newBubble() != nullptr; }, 4));
    engine::RefPtr<RKSprite> rising(newBubble());
    ASSERT_TRUE(runUntil([&rising] { return rising->getPositionY() > 1050; }, 8));
    ASSERT_TRUE(runUntil([&rising] { return rising->getParent() == nullptr; }, 2));
    EXPECT_TRUE(Common::sound.isPlaying("P006:bubble"));
}

// ---- the tools and their stars

TEST_F(P006Test, TowelFirstLightsNothingSoapThenTowelLightsThreeAndOpensTheHairToTheCombOnce) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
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
    EXPECT_EQ(stars(), "**.*.");
    EXPECT_TRUE(bath->getHair()->isEnabled());

    drag("tool_05", "hair", 1);
    EXPECT_FALSE(tool(105)->isEnabled()) << "the comb's touch is ended by program while it strokes";
    advance(5.5);
    EXPECT_EQ(stars(), "**.**");
    EXPECT_TRUE(tool(105)->isEnabled());
    EXPECT_FALSE(bath->getHair()->isEnabled());
    EXPECT_EQ(tool(105)->getPosition(), tool(105)->getSavedPosition());

    // The fifth star comes from the toys; then one Next, once, and the frontier moves.
    bath->showStarOfTool(tool(103));
    EXPECT_FALSE(bath->isFinished());
    tapNode("tool_01");
    advance(0.5);
    EXPECT_TRUE(bath->isFinished());
    EXPECT_NE(findNode(PBase::NEXT_BUTTON_NAME), nullptr);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 7);
    tapNode("tool_01");
    advance(0.5);
    int nextButtons = 0;
    for (engine::Node* child : bath->getUILayer()->getChildren()) {
        nextButtons += child->getName() == PBase::NEXT_BUTTON_NAME ? 1 : 0;
    }
    EXPECT_EQ(nextButtons, 1);
}

TEST_F(P006Test, AShowerLeavingFoamStaysDarkACleanOneLightsTwoAndAShowerAfterTheTowelWetsAgain) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    soapEveryBlot();
    drag("tool_02", "baby", 0.5);
    EXPECT_FALSE(bath->getFoams().empty());
    EXPECT_FALSE(bath->isShowering()) << "the step stops with the star rule";
    EXPECT_EQ(stars(), ".....");

    showerTheBaby();
    EXPECT_TRUE(bath->getFoams().empty());
    EXPECT_EQ(stars(), "**...");
    for (RKSprite* drop : bath->getDrops()) {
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
    const Vec2 point = tool(102)->getParent()->convertToNodeSpace(dropInWorld);
    atDrop.x = point.x;
    atDrop.y = point.y;
    EXPECT_FALSE(bath->onToolWillMoveTo(tool(102), &atDrop)) << "every step is vetoed";
    ASSERT_EQ(drop->getUserTag(), 1);
    EXPECT_FALSE(bath->onToolWillMoveTo(tool(104), &atDrop));
    EXPECT_EQ(drop->getUserTag(), 0);
    advance(2.5);
    EXPECT_EQ(drop->getOpacity(), 0);
    EXPECT_EQ(drop->getUserTag(), 0);
}

// ---- the toy frame and the snapshot

TEST_F(P006Test, TheFrameSlidesInAnyToolTakenSlidesItBackAndAPhotoLeavesItOut) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    RKSprite* frame = bath->getToyFrame();
    const float closedX = frame->getPositionX();
    tapNode("tool_03");
    EXPECT_TRUE(bath->isFrameOut());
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
        layout.replace(at, 2, "\"x");
    }
    writeResource(P006::LAYOUT_FILE, layout);
    writeResource(P006::DIALOG_FILE, "not a layout");
    ASSERT_NE(enterBathWithBaby(), nullptr);
    EXPECT_TRUE(logContains("judgeRect"));
    EXPECT_TRUE(logContains("thermometer"));
    EXPECT_EQ(bath->getTemperatureDialog(), nullptr);
    soapEveryBlot();
    showerTheBaby();
    towelTheBaby();
    drag("tool_05", "baby", 1);
    advance(4);
}

class TallScreenP006Test : public P006Test {
protected:
    TallScreenP006Test() { configure({{384, 768}, {384, 768}, engine::ResolutionPolicy::UNKNOWN, true}); }
};

TEST_F(TallScreenP006Test, TheSoapFindsItsPointsOnATallScreen) {
    ASSERT_NE(enterBathWithBaby(), nullptr);
    ASSERT_GT(bath->getVisibleOrigin().y, 0);
    soapEveryBlot();
    for (RKSprite* blot : bath->getBlots()) {
        EXPECT_EQ(blot->getUserTag(), 1);
    }
    showerTheBaby();
    EXPECT_EQ(stars(), "**...");
}

// ---- the scripted run

TEST_F(P006Test, TheScriptedRunBathesTheBabyToFourStars) {
    seedProgress(6, 6);
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p006.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

} // namespace
