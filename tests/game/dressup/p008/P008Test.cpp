/*
 * Plays the dress-up scene by touch and checks what it shows, sounds and stores. A tap or a drag
 * picks an icon from one of eight lists, and the choice appears as a picture in a skeleton slot
 * and as a stored path under a key for that character and slot. The bar's buttons change character
 * or category and slide the panel. Time moves only when a test steps or advances it, so the waits
 * between touches are part of what is checked. The last tests enter with damaged resources and run
 * a whole script.
 */
#include "game/dressup/p008/P008.h"
#include "tests/game/dressup/DressedSlots.h"
#include "tests/game/dressup/p008/P008Fixture.h"
#include "tests/support/SceneFixture.h"

#include "engine/nodes/ParticleSystem.h"
#include "engine/storage/FileUtils.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/RKLayer.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "game/dressup/BabyDecoration.h"
#include "game/dressup/MirelleDecoration.h"
#include "game/shell/P010.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dressup_test::wears;
using engine::Vec2;

class P008Test : public P008Fixture {};

TEST_F(P008Test, TheEntranceOffersNextAtOnceWithMotherAndDressesSelectedAndThePanelOut) {
    ASSERT_NE(enter(), nullptr);
    EXPECT_NE(findNode("finishNextButton"), nullptr);
    EXPECT_EQ(scene->getMirelle()->getAnimationName(0), "aniIdle01");
    EXPECT_EQ(scene->getBaby()->getAnimationName(0), "aniChangeidle");
    EXPECT_TRUE(Common::sound.isPlaying("P008:voice30"));
    RKLayer* panel = scene->getPanel();
    // The saved position is the panel's tucked-away place. Being out means standing one panel
    // width to the left of it.
    EXPECT_EQ(panel->getPositionX(), panel->getSavedPosition().x - panel->getContentSize().width);
    EXPECT_TRUE(isSelected(scene->getCategoryButton(4)));
    EXPECT_TRUE(isSelected(dynamic_cast<RKSprite*>(findNode("mirelleButton"))));
    for (int list = 1; list <= 8; ++list) {
        EXPECT_EQ(scene->getList(list)->isVisible(), list == 4) << list;
    }
    // The first dress is worn on entering but not stored: the fly-back test below still finds an
    // empty string under mirelle_select_dress06.
    EXPECT_TRUE(wears(scene->getMirelle(), "dress06", "game/P008/mirelle/dress06/clothes01.png"));
}

TEST_F(P008Test, ATappedIconIsWornAndStoredAndASecondTapWithinHalfASecondIsIgnored) {
    ASSERT_NE(enter(), nullptr);
    // Indices count from 0 and dress files from 1, so index 2 stores clothes03.png.
    tapNode(icon(4, 2));
    EXPECT_EQ(storedString("mirelle_select_dress06"), "game/P008/mirelle/dress06/clothes03.png");
    EXPECT_EQ(scene->getMirelle()->getPlayingAnimationName(0), "aniHappy");
    EXPECT_TRUE(Common::sound.isPlaying("General:change"));
    EXPECT_TRUE(hasParticle(scene->getDropArea(4)));
    EXPECT_TRUE(wears(scene->getMirelle(), "dress06", "game/P008/mirelle/dress06/clothes03.png"));

    // Only 0.2 s after the first tap, so the tap on index 4 falls within the half second and
    // clothes03 stays stored.
    advance(0.2);
    tapNode(icon(4, 4));
    EXPECT_EQ(storedString("mirelle_select_dress06"), "game/P008/mirelle/dress06/clothes03.png");
    advance(2.0);
    EXPECT_EQ(scene->getMirelle()->getPlayingAnimationName(0), "aniIdle01") << "back to the idle";
}

TEST_F(P008Test, TheBarSwitchesCharactersAndSlidesThePanel) {
    ASSERT_NE(enter(), nullptr);
    RKLayer* panel = scene->getPanel();
    tapNode("mirelleButton");
    EXPECT_FALSE(Common::sound.isPlaying("Common:button02")) << "the selected button refuses the touch";

    tapNode("babyButton");
    EXPECT_TRUE(Common::sound.isPlaying("Common:slideOut"));
    EXPECT_EQ(scene->getCurrentCharacter(), P008::CHARACTER_BABY);
    // The bar is looked at one frame after the tap, while the panel is still moving.
    step();
    EXPECT_FALSE(scene->getBar()->isEnabled()) << "no button reacts while the panel moves";
    advance(0.55);
    EXPECT_EQ(panel->getPosition(), panel->getSavedPosition());
    EXPECT_TRUE(scene->getBar()->isEnabled());
    // Categories 5 to 8 are the baby's and 1 to 4 the mother's, so the switch of character swaps
    // the row of buttons.
    EXPECT_NE(findNode("Sprite_5"), nullptr);
    EXPECT_EQ(findNode("Sprite_1"), nullptr);
    for (int list = 1; list <= 8; ++list) {
        // A switch of character leaves no category chosen, which is why the panel stays tucked
        // away until one is tapped.
        EXPECT_FALSE(isSelected(scene->getCategoryButton(list))) << list;
    }

    tapNode("Sprite_6");
    EXPECT_TRUE(Common::sound.isPlaying("Common:slideIn"));
    EXPECT_TRUE(scene->getList(6)->isVisible());
    advance(0.55);
    EXPECT_EQ(panel->getPositionX(), panel->getSavedPosition().x - panel->getContentSize().width);

    tapNode("Sprite_7");
    // The panel only passes through its tucked-away place here, so the test waits for that moment;
    // a fixed wait could step over it. The lists change between the two slides.
    EXPECT_TRUE(runUntil([&] { return panel->getPosition() == panel->getSavedPosition(); }, 0.7)) << "away first";
    advance(0.6);
    EXPECT_TRUE(scene->getList(7)->isVisible());
    EXPECT_FALSE(scene->getList(6)->isVisible());
    EXPECT_EQ(panel->getPositionX(), panel->getSavedPosition().x - panel->getContentSize().width) << "and out again";
    EXPECT_EQ(scene->getCurrentCategory(), 7);
}

TEST_F(P008Test, AnIconDraggedOntoTheBodyIsWornWithTheFingerDown) {
    ASSERT_NE(enter(), nullptr);
    // The finger stays down, so what is checked next comes from the icon reaching the drop area
    // and not from the release.
    dragOut(icon(4, 5), centreOf(scene->getDropArea(4)), false);
    EXPECT_EQ(storedString("mirelle_select_dress06"), "game/P008/mirelle/dress06/clothes06.png");
    EXPECT_FALSE(hasClone());
    EXPECT_TRUE(icon(4, 5)->isVisible());
    touchEnded(1, centreOf(scene->getDropArea(4)));
    advance(0.2);
    // Letting go afterwards must leave the real icon at its saved place in the list.
    EXPECT_EQ(icon(4, 5)->getPosition(), RKBase::convertToRKBase(icon(4, 5))->getSavedPosition());
}

TEST_F(P008Test, AnIconReleasedAwayFromTheBodyFliesBackIntoItsList) {
    ASSERT_NE(enter(), nullptr);
    engine::Node* dress = icon(4, 1);
    dragOut(dress, Vec2(400, 1150), false);
    EXPECT_TRUE(hasClone());
    EXPECT_FALSE(dress->isVisible());
    EXPECT_FALSE(Common::sound.isPlaying("Common:metalput")) << "a dress lifts silently";
    touchEnded(1, Vec2(400, 1150));
    // At 0.35 s the copy has landed and the icon is still enlarged by its bounce; 0.3 s later its
    // scale is 1 again.
    advance(0.35);
    EXPECT_FALSE(hasClone());
    EXPECT_TRUE(dress->isVisible());
    EXPECT_GT(dress->getScaleX(), 1.0f) << "the bounce";
    advance(0.3);
    EXPECT_FLOAT_EQ(dress->getScaleX(), 1.0f);
    EXPECT_FALSE(scene->getList(4)->isScrollPaused());
    // Nothing was worn, so nothing may be stored.
    EXPECT_EQ(storedString("mirelle_select_dress06"), "");
}

TEST_F(P008Test, OnlyADeliberateLeftwardDragLiftsAnIconAndNeverTheCancelEntry) {
    ASSERT_NE(enter(), nullptr);
    tapNode("Sprite_1");
    // Leaves time for two slides, since the panel goes away and comes out again with list 1.
    advance(1.1);
    struct Gesture {
        const char* name;
        int index;
        std::vector<Vec2> steps;
    };
    // Offsets count from the first touch, not from the step before. The first three fail by
    // direction: to the right, 50 units off before going left, or more vertical than leftward. The
    // last goes straight left for 80 units, which would lift any entry but the cancel one.
    const std::vector<Gesture> gestures{
        {"right", 2, {{20, 0}, {40, 0}, {60, 0}}},
        {"strayed 50", 2, {{0, 50}, {-30, 50}, {-60, 45}}},
        {"shallow", 2, {{-8, -30}, {-12, -40}}},
        {"cancel entry", 0, {{-20, 0}, {-40, 0}, {-80, 0}}},
    };
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.name);
        // Measured anew for each gesture, because a vertical one may have scrolled the list.
        const Vec2 start = centreOf(icon(1, gesture.index));
        touchBegan(1, start);
        for (const Vec2& offset : gesture.steps) {
            step();
            touchMoved(1, start + offset);
        }
        EXPECT_FALSE(hasClone());
        EXPECT_FALSE(scene->getList(1)->isScrollPaused());
        step();
        touchEnded(1, start + gesture.steps.back());
        advance(1.0);
    }
    // A straight drag in the same list does lift, which shows that the refusals above come from
    // the gestures. This icon sounds on lifting, unlike a dress.
    dragOut(icon(1, 3), Vec2(300, 1100), false);
    EXPECT_TRUE(hasClone());
    EXPECT_TRUE(Common::sound.isPlaying("Common:metalput"));
    touchEnded(1, Vec2(300, 1100));
    advance(1.0);

    tapNode(icon(1, 0));
    // Taking the hand chain off stores the path of the 000 picture, not an empty string.
    EXPECT_EQ(storedString("mirelle_select_dress05"), "game/P008/mirelle/dress05/clothes000.png");
    EXPECT_TRUE(Common::sound.isPlaying("P008:takeoff"));
}

TEST_F(P008Test, AnIconOfTheMothersListDressesTheMotherWhileTheBabyIsChosen) {
    ASSERT_NE(enter(), nullptr);
    tapNode("babyButton");
    // A single frame passes, so the panel is still on its way and the mother's list can still be
    // touched. The list decides who is dressed, not the chosen character.
    step();
    tapNode(icon(4, 2));
    EXPECT_EQ(storedString("mirelle_select_dress06"), "game/P008/mirelle/dress06/clothes03.png");
    EXPECT_EQ(storedString("baby_select_dress03"), "");
}

TEST_F(P008Test, TheBabyWearsFromHerListsWithHerSmileAndTheOutfitIsBackOnReentry) {
    ASSERT_NE(enter(), nullptr);
    tapNode("babyButton");
    advance(0.6);
    tapNode("Sprite_8");
    advance(0.6);
    // List 8 starts at Clothes23, so index 1 is Clothes24, whose picture is clothes302.
    tapNode(icon(8, 1));
    EXPECT_EQ(storedString("baby_select_dress03"), "game/P008/baby/dress03/clothes302.png");
    EXPECT_TRUE(Common::sound.isPlaying("P005:babySmile1"));
    EXPECT_EQ(scene->getBaby()->getPlayingAnimationName(0), "aniChangesmile");
    EXPECT_TRUE(hasParticle(scene->getDropArea(8)));

    tapNode("finishNextButton");
    ASSERT_NE(waitFor<P010>(), nullptr);
    advance(1.5);
    tapNode("scene008");
    // The fixture's helpers work through this member, so it has to point to the newly entered
    // scene and not to the one that was left.
    scene = waitFor<P008>();
    ASSERT_NE(scene, nullptr);
    // No icon was tapped since the return, so the scene itself has put the outfit back on.
    EXPECT_TRUE(wears(scene->getBaby(), "dress03", "game/P008/baby/dress03/clothes302.png"));
}

// The layout and skeleton parts the scene looks up, each of its kind.
TEST_F(P008Test, EveryPartTheSceneLooksUpIsInItsLayout) {
    ASSERT_NE(enter(), nullptr);
    RKLayerJson* layout = scene->getSceneJson();
    for (const char* layer : {"ClothListCotainer", "ChooseContainer", "MirelleChooseContainer", "BabyChooseContainer",
                              "mirelleHand", "mirelleHead", "mirelleEarrings", "mirelleClothes", "babyHead",
                              "babyGlasses", "babyClothes"}) {
        EXPECT_NE(layout->getSubLayer(layer), nullptr) << layer;
    }
    for (const char* sprite : {"mirelleButton", "babyButton", "Sprite_1", "Sprite_2", "Sprite_3", "Sprite_4", "Sprite_5",
                               "Sprite_6", "Sprite_7", "Sprite_8"}) {
        EXPECT_NE(layout->getSubSprite(sprite), nullptr) << sprite;
    }
    // Looked up as a direct child of the panel, unlike the layers above, so moving it deeper into
    // the layout would fail here.
    EXPECT_NE(dynamic_cast<RKLayer*>(scene->getPanel()->getChildByName("LeftBg")), nullptr);
    for (const char* animation : {"aniIdle01", "aniIdle03", "aniChangesmile", "aniHappy"}) {
        EXPECT_NE(scene->getMirelle()->getAnimation(animation), nullptr) << animation;
    }
    for (const char* animation : {"aniChangeidle", "aniChangesmile", "aniIdle01", "aniIdle02", "aniLaugh", "aniSmile"}) {
        EXPECT_NE(scene->getBaby()->getAnimation(animation), nullptr) << animation;
    }
    // These names end the storage keys, as in mirelle_select_dress06, and are the ones the tables
    // list as slots.
    for (const char* slot : {"dress01", "dress02", "dress03", "dress05", "dress06"}) {
        EXPECT_TRUE(scene->getMirelle()->isDressableSlot(slot)) << slot;
    }
    for (const char* slot : {"dress01", "dress02", "dress03"}) {
        EXPECT_TRUE(scene->getBaby()->isDressableSlot(slot)) << slot;
    }
}

TEST_F(P008Test, AStrippedLayoutAndAMissingIconLogAndThePlayGoesOn) {
    std::ifstream in(std::string(ASSET_PACK_DIR) + "/game/json/p008.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string layout = text.str();
    // The new names keep the JSON valid but make the lookups fail: without babySkeleton there is
    // no baby, and without LeftBg there are no lists.
    for (const char* name : {"\"LeftBg\"", "\"babySkeleton\"", "\"mirelleHand\""}) {
        layout.replace(layout.find(name), std::string(name).size(), std::string(name).insert(1, "gone"));
    }
    writeResource("game/json/p008.json", layout);
    // The file is there but cannot be decoded, which is a different case from a file that does not
    // exist.
    writeResource("game/P008/cancel.png", "not a picture");
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(scene->getBaby(), nullptr);
    EXPECT_EQ(scene->getList(1), nullptr);
    // These taps go through both characters and a category while the baby and the lists are null;
    // the test passes only if the scene survives them.
    tapNode("babyButton");
    advance(0.6);
    tapNode("Sprite_5");
    advance(0.6);
    tapNode("mirelleButton");
    advance(0.6);
    bool logged = false;
    for (const std::string& line : logLines()) {
        logged = logged || line.find("LeftBg") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    // The way on to the next scene must remain even with these parts gone.
    EXPECT_NE(findNode("finishNextButton"), nullptr);
}

} // namespace

namespace {

// Uses the plain scene fixture, because the script does the touching and no scene pointer is
// needed.
class P008ScriptTest : public SceneFixture {};

TEST_F(P008ScriptTest, TheGameEntersTheSceneFromTheMapDressesBothAndTakesAFramedPhoto) {
    // Seeds the same progress as the fixture's enter(), and does so before the game starts.
    seedProgress(10, 10);
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p008.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"p008_entered.png", "p008_dressed.png", "p008_photo.png"}) {
        // A picture that was never written makes file_size throw, which also fails the test; the
        // limit of 1000 bytes catches one that is all but empty.
        EXPECT_GT(std::filesystem::file_size(std::filesystem::path(screenshotsDir()) / shot), 1000u) << shot;
    }
}

} // namespace
