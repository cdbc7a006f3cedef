/*
 * Plays each treatment of the hospital by touch and checks its timing, its limits and its effect
 * on the queue. A treatment runs from lifting the tool, through its proxy reaching a bone, to a
 * timed end that sets the star's tag to 1 and takes the next entry from the back of the queue. The
 * blood sample has extra stages: pinching the slide full, then finding three cells under the
 * microscope's lens. Time limits are bracketed by one check just before and one just after, so the
 * waits must be kept in step with the scene's durations.
 */
#include "tests/game/scenes/mother/p004/P004Fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vec2;

namespace {

class P004TreatmentsTest : public P004Fixture {};
class P004StrippedMicroscopeTest : public P004StrippedLayoutFixture {};

TEST_F(P004TreatmentsTest, TheMaskHeldToHerMouthForFiveSecondsLightsItsStarAndTheDripTakenOutOfTurnRunsToItsEnd) {
    P004* scene = enterAfterTheBox();
    ASSERT_NE(scene, nullptr);
    RKSkeletonAnimation* mother = scene->getMother();

    RKSprite* mask = part(scene, "oxygenMask");
    RKSprite* maskProxy = part(scene, "oxygenMask_pin");
    touchBegan(1, centreOf(mask));
    touchMoved(1, Vec2(700, 1250));
    // Each axis is capped on its own, so (700, 1250) becomes (600, 1100). Below the cap the
    // fractions are cut off rather than rounded: 431.7 gives 431.
    EXPECT_EQ(maskProxy->getPosition(), Vec2(600, 1100)) << "capped";
    touchMoved(1, Vec2(431.7f, 600.2f));
    EXPECT_EQ(maskProxy->getPosition(), Vec2(431, 600)) << "whole units below the cap";
    touchMoved(1, mother->getBoneWorldPosition("mouth"));
    touchMoved(1, mother->getBoneWorldPosition("mouth") + Vec2(3, 0));
    touchEnded(1, mother->getBoneWorldPosition("mouth"));
    EXPECT_TRUE(Common::sound.isPlaying("P004:breathe"));
    EXPECT_FALSE(part(scene, "blood")->isEnabled()) << "every tool waits for the treatment";
    // Brackets the five seconds: at 4.8 s the star must still be 0, and at 5.4 s it must be 1.
    advance(4.8);
    EXPECT_EQ(starOf(mask)->getTag(), 0);
    advance(0.6);
    EXPECT_EQ(starOf(mask)->getTag(), 1);
    EXPECT_FALSE(Common::sound.isPlaying("P004:breathe"));
    EXPECT_TRUE(starOf(mask)->isVisible());
    EXPECT_EQ(scene->getState(), P004::WAIT_BLOOD);

    // The drip is lifted while the blood sample is due and its own star is still 0. Its gate
    // therefore lets it be played early, although it refuses in WAIT_GOWN.
    RKSprite* drip = part(scene, "Transfusion");
    RKSprite* needle = part(scene, "needle_pin");
    touchBegan(1, centreOf(drip));
    touchMoved(1, Vec2(700, 1000));
    // The needle has a lower cap than the mask: 900 upwards instead of 1100, with the same 600 to
    // the right.
    EXPECT_EQ(needle->getPosition(), Vec2(600, 900)) << "capped";
    touchMoved(1, mother->getBoneWorldPosition("hand"));
    touchEnded(1, mother->getBoneWorldPosition("hand"));
    EXPECT_TRUE(Common::sound.isPlaying("P004:clysis"));
    advance(2.1);
    EXPECT_FALSE(Common::sound.isPlaying("P004:clysis")) << "the drip's end stops its sound";
    advance(1.5);
    EXPECT_EQ(starOf(drip)->getTag(), 1);
    EXPECT_EQ(scene->getState(), P004::WAIT_BLOOD) << "the blood sample that was due comes back";
    // The early drip removes its own entry, so the queue that held the transfusion alone is now
    // empty, and the interrupted blood sample is due again.
    EXPECT_TRUE(scene->getTreatmentQueue().empty()) << "the transfusion is not hinted again";
}
TEST_F(P004TreatmentsTest, TheAnaesthesiaPutsHerToSleepRefusesEveryTouchAndEndsTheScene) {
    P004* scene = enterHospital();
    ASSERT_NE(scene, nullptr);
    for (const char* tool : {"gown", "blood", "oxygenMask", "Transfusion"}) {
        starOf(part(scene, tool))->setTag(1);
    }
    // An empty queue makes the anaesthesia the next treatment. The four stars above are set first
    // so that the scene stands as it would after real play, and the step lets the state reach
    // WAIT_ANAESTHESIA.
    scene->setTreatmentQueue({});
    scene->_randomOneState();
    step();
    ASSERT_EQ(scene->getState(), P004::WAIT_ANAESTHESIA);
    const Vec2 arm = scene->getMother()->getBoneWorldPosition("arm");
    dragAlong({centreOf(part(scene, "mazhuizhen")), arm + Vec2(100, -100), arm}, 0.4);
    EXPECT_EQ(scene->getState(), P004::ANAESTHESIA_RUNNING);
    // With star 1 the gown would normally reopen the box, so this tap shows that the running
    // anaesthesia blocks even finished tools.
    tapNode(scene->getGown());
    step();
    EXPECT_FALSE(scene->getBoxDialog()->isShowing()) << "no tool reacts any more";
    advance(1.2);
    EXPECT_EQ(starOf(part(scene, "mazhuizhen"))->getTag(), 1);
    advance(1.5);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 5);
    EXPECT_NE(_log.find("show nextBtn!!!!!!!!!!!"), std::string::npos);
}
// Calls the static direction check without a scene. The move must go right and at least 20 degrees
// below the horizontal: (93.969, -34.202) is 100 units at 20 degrees and pushes, the same length
// at 19 degrees does not. Straight down is refused too, so there is also an upper limit somewhere
// between 45 and 90 degrees, which the table does not pin down. A move of zero length is no push.
TEST(P004PinchTest, OnlyAPinchDownAndToTheRightPushesBlood) {
    const struct {
        const char* name;
        Vec2 to;
        bool pushes;
    } cases[] = {
        {"45 degrees below", Vec2(10, -10), true},        {"20 degrees below", Vec2(93.969f, -34.202f), true},
        {"19 degrees below", Vec2(94.552f, -32.557f), false}, {"straight down", Vec2(0, -10), false},
        {"rightwards", Vec2(10, 0), false},               {"up and right", Vec2(10, 10), false},
        {"back at the start", Vec2(0, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(P004::isPushDirection(Vec2(300, 500), Vec2(300, 500) + c.to), c.pushes);
    }
}
TEST_F(P004TreatmentsTest, TheBloodIsDrawnPushedOntoTheSlideAndItsCellsFoundUnderTheLens) {
    // The blood sample stands last in the list because the queue is taken from its back.
    P004* scene = enterAfterTheBox({P004::TRANSFUSION_DUE, P004::OXYGEN_DUE, P004::BLOOD_DUE});
    ASSERT_NE(scene, nullptr);
    RKSprite* blood = part(scene, "blood");
    RKSprite* syringe = part(scene, "bloodLettSpr");

    dragToolAlong(blood, {Vec2(600, 900), Vec2(650, 950)});
    advance(0.4);
    EXPECT_FALSE(syringe->isVisible()) << "released away from the arm, the syringe went back";
    EXPECT_TRUE(blood->isVisible());
    EXPECT_EQ(scene->getState(), P004::WAIT_BLOOD);

    const Vec2 arm = scene->getMother()->getBoneWorldPosition("arm");
    touchBegan(1, centreOf(blood));
    advance(0.2);
    touchMoved(1, arm + Vec2(60, -60));
    step();
    touchMoved(1, arm);
    step();
    touchMoved(1, arm + Vec2(2, 0));
    // Checked before the finger is lifted: contact with the arm starts the treatment, not the
    // release.
    EXPECT_EQ(blood->getTag(), 1) << "reaching the arm starts at once";
    EXPECT_FALSE(part(scene, "oxygenMask")->isEnabled());
    touchEnded(1, arm);
    // Covers the filling of the syringe and the slide's arrival. The hand accepts no pinch before
    // that, so a shorter wait would fail the assertion below.
    advance(2.8);
    RKSprite* hand = part(scene, "pin_hand");
    ASSERT_TRUE(hand->isEnabled()) << "the slide is in and the hand offered";

    bool firstPushHeard = false;
    const int pushes = pinchTheSlideFull(scene, &firstPushHeard);
    EXPECT_TRUE(firstPushHeard);
    // One push a frame at (4, -4), which is 45 degrees, fills the slide in 34 steps. The exact
    // count catches a change in how much the slide grows with each push.
    EXPECT_EQ(pushes, 34);
    EXPECT_EQ(hand->getTag(), 110);
    advance(1.95);
    EXPECT_NE(scene->getState(), P004::MICROSCOPE_OPEN);
    advance(0.1);
    ASSERT_EQ(scene->getState(), P004::MICROSCOPE_OPEN) << "2.0 s after the slide was full";
    // The idle count is restarted when the view is built. Otherwise the hint's delay would already
    // be partly used up when the player first sees the lens.
    EXPECT_LT(scene->getTimer(), 0.1f) << "the view's build restarts the idle count";
    advance(1);

    RKSprite* lens = scene->getMicroscopeLayout()->getSubSprite("mask");
    const engine::Rect& visible = scene->getVisibleRect();
    const float half = lens->getContentSize().width / 2;
    // The upper limit leaves room for half the banner's height and is cut to a whole unit.
    // Sideways the lens may pass the edge by 40, and downwards it stops 250 above the bottom.
    const float top = std::trunc(visible.getMaxY() - Common::getAdsSize().height / 2 - half);
    const struct {
        const char* name;
        Vec2 to;
        bool alongX;
        float expected;
    } clamps[] = {
        {"far left", Vec2(-400, 700), true, visible.getMinX() + half - 40},
        {"far right", Vec2(1400, 700), true, visible.getMaxX() - half + 40},
        {"far down", Vec2(384, -300), false, visible.getMinY() + 250},
        {"at the top, under the banner", Vec2(384, 2000), false, top},
    };
    for (const auto& c : clamps) {
        SCOPED_TRACE(c.name);
        const Vec2 start = worldOf(lens);
        touchBegan(3, start);
        // A small move starts the drag, and the next one aims far outside the view so that the
        // clamp alone decides where the lens ends.
        touchMoved(3, start + Vec2(30, 30));
        touchMoved(3, c.to);
        touchEnded(3, c.to);
        step();
        EXPECT_NEAR(c.alongX ? worldOf(lens).x : worldOf(lens).y, c.expected, 1.0f);
    }

    std::vector<engine::Node*> cells = scene->getCellsToFind();
    ASSERT_EQ(cells.size(), 3u);
    // The find radius includes its edge: 60.5 away leaves three cells, exactly 60 leaves two. The
    // proxies' hit tests are strict instead.
    lensAt(scene, cells[0], Vec2(60.5f, 0));
    EXPECT_EQ(scene->getCellsToFind().size(), 3u) << "just beyond 60";
    lensAt(scene, cells[0], Vec2(0, 60));
    EXPECT_EQ(scene->getCellsToFind().size(), 2u) << "a cell exactly 60 away is found";
    lensAt(scene, cells[1], Vec2(0, 0));
    RKSprite* next = scene->getMicroscopeNext();
    EXPECT_FALSE(next->isVisible());
    EXPECT_FALSE(next->isEnabled());

    // The gesture hand strokes after 3.1 s without activity, so 3.2 s is just enough. The hand is
    // then recognised by its picture among the scene's children.
    advance(3.2);
    engine::Node* gesture = nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* sprite = dynamic_cast<RKSprite*>(child); sprite && sprite->getSpriteFileName() == P004::GESTURE_HAND_FILE) {
            gesture = child;
        }
    }
    ASSERT_NE(gesture, nullptr);
    EXPECT_GT(gesture->getNumberOfRunningActions(), 0u) << "the idle stroke after 3.1 s";

    engine::RefPtr<engine::Image> view(scene->getLensView()->newImage(false));
    engine::RefPtr<engine::Image> cellPicture(scene->getCellPicture()->newImage(false));
    ASSERT_NE(view.get(), nullptr);
    ASSERT_NE(cellPicture.get(), nullptr);
    // Gives the first of four bytes of a pixel, with rows stored one after another: in a picture
    // 100 wide, point (10, 2) starts at byte (2 x 100 + 10) x 4 = 840. It does not check bounds,
    // and the pointer is good only while the image lives.
    auto pixel = [](engine::Image* image, const Vec2& point) {
        const int x = static_cast<int>(point.x);
        const int y = static_cast<int>(point.y);
        return image->getData() + (y * image->getWidth() + x) * 4;
    };
    // The same coordinates are read in both pictures, so the view through the lens has to show the
    // cells in place and not shifted.
    const Vec2 lensInView = lens->getPosition();
    const unsigned char* inside = pixel(view.get(), lensInView);
    const unsigned char* cellsThere = pixel(cellPicture.get(), lensInView);
    EXPECT_GT(inside[3], 200) << "the cells show inside the lens";
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(inside[channel], cellsThere[channel], 18) << "in the cells' colour, channel " << channel;
    }
    // Forty units beyond the lens's edge the alpha must be 0, which shows that the mask really
    // cuts the picture.
    EXPECT_EQ(pixel(view.get(), lensInView + Vec2(half + 40, 0))[3], 0) << "and nothing outside it";

    pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    step(2);
    EXPECT_TRUE(scene->getMicroscopeDialog()->isShowing()) << "the Back key does not close the microscope";

    lensAt(scene, cells[2], Vec2(0, 0));
    advance(0.5);
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(next->isEnabled());

    tapNode(next);
    // If the second tap also counted, it would take another entry and make the transfusion due.
    // The oxygen state with one entry left proves a single advance.
    tapNode(next);
    step(2);
    EXPECT_EQ(scene->getState(), P004::WAIT_OXYGEN) << "one press closes the microscope once";
    EXPECT_EQ(scene->getTreatmentQueue(), (std::vector<int>{P004::TRANSFUSION_DUE}));
    advance(1.5);
    EXPECT_EQ(starOf(blood)->getTag(), 1);
    EXPECT_TRUE(starOf(blood)->isVisible());
    EXPECT_TRUE(part(scene, "oxygenMask")->isEnabled());
    EXPECT_FALSE(scene->getMicroscopeDialog()->isShowing());
}
TEST_F(P004TreatmentsTest, AfterTheMicroscopeTheMaskStillStaysFiveSecondsAndARepeatedDripComesBackToTheDueOne) {
    // Taken from the back, this gives blood, then transfusion, then oxygen. The two calls below
    // play the first two, leaving the mask due and the queue empty.
    P004* scene = enterAfterTheBox({P004::OXYGEN_DUE, P004::TRANSFUSION_DUE, P004::BLOOD_DUE});
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(treatWhatIsDue(scene));
    ASSERT_TRUE(treatWhatIsDue(scene));
    ASSERT_EQ(scene->getState(), P004::WAIT_OXYGEN);

    RKSprite* drip = part(scene, "Transfusion");
    ASSERT_EQ(starOf(drip)->getTag(), 1);
    dragProxyToBone(scene, "Transfusion", "hand");
    // Using a finished tool again puts the treatment that was due back in the queue. When the drip
    // ends it is taken out again, so the player returns to the mask.
    EXPECT_EQ(scene->getTreatmentQueue(), (std::vector<int>{P004::OXYGEN_DUE})) << "the due one re-queued";
    advance(3.7);
    EXPECT_EQ(scene->getState(), P004::WAIT_OXYGEN);

    RKSprite* mask = part(scene, "oxygenMask");
    dragProxyToBone(scene, "oxygenMask", "mouth");
    // The microscope has used the scene's timer before, so this checks that the mask starts its
    // five seconds afresh.
    advance(4.8);
    EXPECT_EQ(starOf(mask)->getTag(), 0) << "the idle count of the microscope does not shorten the hold";
    advance(0.6);
    EXPECT_EQ(starOf(mask)->getTag(), 1);
}

// Two ways to lose the microscope: a layout without the lens, and a file that cannot be read as a
// layout. In both, the blood is drawn and the slide filled as usual, then the sample is marked
// done without its cells and the next treatment comes up, so the scene cannot get stuck.
TEST_F(P004StrippedMicroscopeTest, AMicroscopeWithoutItsLensOrMissingLogsAndTheSampleCountsAsSeen) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "without mask");
        restart();
        _log.clear();
        if (missing) {
            writeResource("game/json/p004_chouxue.json", "not a layout");
        } else {
            stripPart("mask", "game/json/p004_chouxue.json");
        }
        P004* scene = enterAfterTheBox({P004::TRANSFUSION_DUE, P004::OXYGEN_DUE, P004::BLOOD_DUE});
        ASSERT_NE(scene, nullptr);
        EXPECT_NE(_log.find(missing ? "p004_chouxue" : "mask"), std::string::npos);
        drawBloodOntoTheSlide(scene);
        advance(3);
        EXPECT_EQ(starOf(part(scene, "blood"))->getTag(), 1);
        EXPECT_EQ(scene->getState(), P004::WAIT_OXYGEN);
    }
}

} // namespace
