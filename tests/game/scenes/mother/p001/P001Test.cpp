/*
 * Plays scene 1's tasks with touches and timed waits, then reads the layout, the sounds and the
 * stored progress. Combing brings the crown list, a worn crown frees the other items, and the
 * finished tasks light five stars; with all five lit, a delayed check opens the finish dialog and
 * moves progress from 1 to 2. The helpers follow that order: enter() first, then combTheHair() or
 * wearACrown(), then those for the headset, food and bottle. Player, cream and juicer share the
 * scene's one frameDialog and frameJson, so the frame helpers speak of whichever is open. Further
 * tests cover layouts without parts, a tall window and a scripted run.
 */
#include "tests/support/SceneFixture.h"

#include "engine/core/RefPtr.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Slot.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/layout/RKSkeletonAnimation.h"
#include "framework/nodes/RKScrollItem.h"
#include "framework/nodes/RKSprite.h"
#include "framework/nodes/RKVScrollLayer.h"
#include "game/scenes/mother/p001/P001.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/P010.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

// Scene 1 entered from the map on fresh progress, played by touches.
class P001Test : public SceneFixture {
protected:
    // A small frame keeps the long plays quick; design units are the same.
    P001Test() { configure({{192, 341}, {192, 341}, engine::ResolutionPolicy::UNKNOWN, true}); }

    // Leaves `scene` null when the map leads to another type; the helpers use it unchecked, so
    // tests assert on the result first.
    P001* enter() {
        seedProgress(1, 1);
        scene = dynamic_cast<P001*>(enterSceneFromMap(P001::GAME_NUMBER));
        // The map's icon tap used the shared throttle key; combing starts with it free again.
        advance(2.1);
        return scene;
    }

    RKLayerJson* layout() const { return scene->getSceneJson(); }
    RKSprite* sprite(const char* key) const { return layout()->getSubSprite(key); }
    Vec2 centre(const char* key) const { return centreOf(layout()->getSubNode(key)); }
    // `along` is a fraction of the hair box's width at mid height: with a box starting at x 200
    // and 300 wide, 0.2 gives 260. The box is in layout coordinates while touches are in world
    // coordinates, hence the conversion.
    Vec2 hairPoint(float along) const {
        const engine::Rect box = layout()->getSubNode("hairRect")->getBoundingBox();
        return layout()->convertToWorldSpace(Vec2(box.getMinX() + box.size.width * along, box.getMidY()));
    }

    // The comb picked up, then a drag step in her hair after each gap, then released where it is.
    void combWithGaps(const std::vector<double>& gaps) {
        touchBegan(1, centre("comb"));
        step();
        // This first move into the hair is a stroke too, so a list of n gaps makes n + 1 strokes.
        touchMoved(1, hairPoint(0.2f));
        step();
        float along = 0.2f;
        for (double gap : gaps) {
            advance(gap);
            // Switches between the two ends of the hair, 0.2 and 0.8, so that each step is a real
            // move and stays inside the box.
            along = along > 0.5f ? 0.2f : 0.8f;
            touchMoved(1, hairPoint(along));
            step();
        }
        touchEnded(1, hairPoint(along));
        advance(0.4);
    }

    // Combed twice, the comb home and the crown list slid in.
    void combTheHair() {
        // One gap of 2.1 s makes two strokes just over the two seconds that must lie between
        // counted ones.
        combWithGaps({2.1});
        advance(0.6);
    }

    // Crowns are numbered from 1, the list from 0. Null means the list is not there, as before the
    // combing or after a crown is worn.
    RKSprite* crown(int number) const {
        RKVScrollLayer* list = scene->getCrownScroll();
        return list ? dynamic_cast<RKSprite*>(list->getItems().at(number - 1)->getContentNode()) : nullptr;
    }

    std::string slotImage(const char* slot) const {
        auto* mirelle = layout()->getSubSkeleton("mirelleSpine");
        // The worn crown is a picture attached to a skeleton slot, so its file is read from the
        // page of the attachment's atlas. A slot with nothing or another kind of attachment gives
        // an empty string.
        auto* region = dynamic_cast<engine::RegionAttachment*>(mirelle->findSlot(slot)->getAttachment());
        return region ? region->getAtlas()->getPage(region->getRegion()).name : "";
    }

    // Counts the root and all its descendants, so two dialogs in the tree at once show up as two
    // buttons.
    int countNodes(engine::Node* root, const std::string& name) const {
        int count = root->getName() == name ? 1 : 0;
        for (engine::Node* child : root->getChildren()) {
            count += countNodes(child, name);
        }
        return count;
    }

    void expectCrownWorn(int number) {
        // For crown 3 the path ends in crown_On003.png.
        EXPECT_EQ(slotImage("dress01"), "game/P001/crown/crown_On/crown_On00" + std::to_string(number) + ".png");
        EXPECT_EQ(PBase::s_selectCrownInt, number);
        // The "get" mark is checked beside the visibility because picking up the comb hides the
        // star for a while.
        EXPECT_EQ(sprite("star005")->getUserString(), "get");
        EXPECT_TRUE(sprite("star005")->isVisible());
        EXPECT_TRUE(scene->isCrownSelected());
        // This moves the clock on by 0.6 s, which callers with timings of their own have to count
        // in.
        advance(0.6);
        EXPECT_EQ(scene->getCrownScroll(), nullptr) << "the list slides away and goes";
    }

    // The gate opened as a player does: the hair combed and the first crown tapped.
    void wearACrown() {
        combTheHair();
        tapNode(crown(1));
        advance(1.0);
        // A failed ASSERT in a helper leaves just the helper; the calling test goes on.
        ASSERT_TRUE(scene->isCrownSelected());
    }

    // The item dragged onto the headset and held there until the frame is shown.
    void dropOnHeadset(const char* key) {
        dragAlong({centre(key), centre("headset")}, 0.3);
        // The frame opens during this wait, so a test that checks what happens before it is shown
        // must do its own drag.
        advance(0.6);
    }

    // Null when no frame has been opened or the key is not a sprite in it. rub() and
    // patchesShown() do not check, so they need the right frame open.
    RKSprite* framePart(const char* key) const {
        return scene->frameJson ? scene->frameJson->getSubSprite(key) : nullptr;
    }
    // Open and not closing (a closing dialog disables its content at once and hides 0.6 s later).
    bool frameOpen() const {
        KVModalDialog* dialog = scene->frameDialog.get();
        return dialog && dialog->isShowing() && dialog->getContent() && dialog->getContent()->isEnabled();
    }
    // A file path, of which the tests match parts; they expect it to be empty once the scene's
    // music has been stopped.
    static std::string music() { return RKUtils::s_currentBGMusic; }

    void rub() {
        const Vec2 middle = centreOf(scene->frameJson->getSubNode("moveRect"));
        // One press with two strokes, 80 units to the right and then across to 80 left of the
        // middle. At 0.2 s it is far shorter than the pause needed between counted rubs, so it
        // adds one patch at most.
        dragAlong({middle, middle + Vec2(80, 0), middle - Vec2(80, 0)}, 0.2);
    }
    int patchesShown() const {
        int shown = 0;
        for (const char* key : {"cream001", "cream002", "cream003"}) {
            shown += framePart(key)->isVisible() ? 1 : 0;
        }
        return shown;
    }

    engine::Node* bubble() const { return layout()->getSubNode("bubbleWithEat"); }
    std::string wishedFood() const {
        // The wish is a child of the bubble under a fixed tag; an empty result means that no wish
        // is shown.
        auto* wish = dynamic_cast<RKSprite*>(bubble()->getChildByTag(P001::WISH_TAG));
        return wish ? wish->getSpriteFileName() : "";
    }
    std::vector<RKSprite*> foods() const {
        std::vector<RKSprite*> list;
        for (RKScrollItem* item : scene->getFoodScroll()->getItems()) {
            list.push_back(dynamic_cast<RKSprite*>(item->getContentNode()));
        }
        return list;
    }
    RKSprite* foodShowing(bool wished) const {
        for (RKSprite* food : foods()) {
            // Asks for a match or a mismatch with one test. With no wish the name is empty, so
            // true finds nothing and false gives the first food.
            if ((food->getSpriteFileName() == wishedFood()) == wished) {
                return food;
            }
        }
        return nullptr;
    }
    // The food item tapped, the list slid in, the food dragged to her mouth and eaten.
    void feed(bool wished) {
        // The bubble must show a wish for feed(true) to find its food; wait for one before
        // calling.
        tapNode(sprite("food"));

        advance(0.6);
        ASSERT_NE(scene->getFoodScroll(), nullptr);
        RKSprite* food = foodShowing(wished);
        ASSERT_NE(food, nullptr);
        // The food is looked up after the list has slid in, so its centre is where the finger has
        // to go down.
        dragAlong({centreOf(food), centre("mouthRect")}, 0.4);
        advance(0.5);
    }
    std::string mirelleAnimation() const { return layout()->getSubSkeleton("mirelleSpine")->getAnimationName(0); }

    // The empty bottle tapped: the juicer frame opens with its recipe.
    void openJuicer() {
        tap(1, centre("bottleSpine"));
        advance(0.6);
        ASSERT_TRUE(frameOpen());
    }
    std::vector<RKSprite*> recipeFruits() const { return recipeFruitsOf(scene->frameJson.get()); }
    // Matches the recipe's small pictures with the seven large fruits by file name and returns the
    // large ones in recipe order. Taking the layout as a parameter lets a test pass one it holds
    // itself.
    static std::vector<RKSprite*> recipeFruitsOf(RKLayerJson* frame) {
        std::vector<RKSprite*> fruits;
        for (const char* key : P001::Random_Fruit_Frame_key) {
            for (int number = 1; number <= 7; ++number) {
                // The number is padded to two digits, so 5 gives "fruit05".
                RKSprite* fruit = frame->getSubSprite(RKUtils::stringAddInt("fruit", number, 2));
                if (fruit->getSpriteFileName() == frame->getSubSprite(key)->getSpriteFileName()) {
                    fruits.push_back(fruit);
                }
            }
        }
        return fruits;
    }
    void dropIntoJuicer(RKSprite* fruit) {
        dragAlong({centreOf(fruit), centreOf(scene->frameJson->getSubNode("juicer_s"))}, 0.3);
        advance(0.4);
    }
    RKSkeletonAnimation* juicer() const { return scene->frameJson->getSubSkeleton("makeJuicer"); }
    // The full bottle dragged so that its teat lands in the middle of her mouth.
    void drinkTheBottle() {
        auto* bottle = layout()->getSubSkeleton("bottleSpine");
        const Vec2 suck = bottle->getBoneWorldPosition("suck");
        const Vec2 start = centreOf(bottle);
        // Moves the bottle by the distance between teat and mouth, not between centres. With the
        // bottle at (600, 200), its teat at (600, 300) and the mouth at (384, 900), the finger
        // ends at (384, 800) and the teat on the mouth.
        dragAlong({start, start + (centre("mouthRect") - suck)}, 0.4);
    }

    P001* scene = nullptr;
};

TEST_F(P001Test, UntilTheCrownEveryItemButTheCombRefusesAndPointsAtTheComb) {
    ASSERT_NE(enter(), nullptr);
    for (const char* key : {"mp3", "handcream", "food", "bottleSpine"}) {
        SCOPED_TRACE(key);
        auto* item = dynamic_cast<RKBase*>(layout()->getSubNode(key));
        const Vec2 home = layout()->getSubNode(key)->getPosition();
        // A long drag instead of a tap, so that an item which follows the finger would be caught
        // away from its place.
        dragAlong({centre(key), centre(key) + Vec2(0, 200)}, 0.3);
        // The sound is demanded for mp3, the first item tried; for the others the right side is
        // already true. That comparison is by content, as one side is a std::string.
        EXPECT_TRUE(Common::sound.isPlaying("Common:pickRong") || key != std::string("mp3"));
        step(6);
        EXPECT_GT(sprite("comb")->getScale(), 1.0f) << "the comb pulses";
        EXPECT_GT(sprite("comb_shadow")->getScale(), 1.0f);
        EXPECT_EQ(layout()->getSubNode(key)->getPosition(), home);
        EXPECT_TRUE(layout()->getSubNode(key)->isVisible());
        EXPECT_TRUE(item->isEnabled());
        advance(1.0);
    }
    EXPECT_FALSE(sprite("star001")->isVisible());
    EXPECT_FALSE(sprite("star003")->isVisible());
}

TEST_F(P001Test, CombingCountsOnlyStepsMoreThanTwoSecondsApartInsideTheHair) {
    ASSERT_NE(enter(), nullptr);
    // Outside her hair nothing counts; one step and a release shows no list and lights nothing.
    dragAlong({centre("comb"), centre("comb") + Vec2(0, 300), centre("comb") + Vec2(-100, 300)}, 2.5);
    advance(0.4);
    EXPECT_EQ(scene->getHairState(), P001::HAIR_MESSY);
    advance(2.1);
    // With the frame between the two moves the strokes are about 1.92 s apart, still under two
    // seconds.
    combWithGaps({1.9});
    EXPECT_EQ(scene->getHairState(), P001::HAIR_COMBED_ONCE) << "1.9 s apart counts once";
    advance(0.6);
    EXPECT_EQ(scene->getCrownScroll(), nullptr);
    EXPECT_FALSE(sprite("star005")->isVisible());
    EXPECT_EQ(sprite("hairFree")->getOpacity(), 255);

    advance(2.1);
    // The same 2.1 s gap as in combTheHair(), which is enough by itself to finish the hair.
    combWithGaps({2.1});
    EXPECT_EQ(scene->getHairState(), P001::HAIR_DONE);
    EXPECT_EQ(sprite("hairFree")->getOpacity(), 0) << "the messy hair fades";
    // The list waits for the comb to fly home, so it must not be looked for as soon as the hair is
    // done.
    advance(0.6);
    ASSERT_NE(scene->getCrownScroll(), nullptr) << "the crown list comes once the comb is home";
    EXPECT_FALSE(sprite("star005")->isVisible());
}

TEST_F(P001Test, TappingTheThirdCrownPutsItOnAndLightsTheFifthStar) {
    ASSERT_NE(enter(), nullptr);
    combTheHair();
    ASSERT_NE(crown(3), nullptr);
    // The chosen crown is a static that outlives a scene. Set to 1 first, a 3 afterwards must come
    // from this tap and not from an earlier test.
    PBase::s_selectCrownInt = 1;
    tapNode(crown(3));
    step();
    expectCrownWorn(3);

    // The comb picked up and let go again relights the star without its sound.
    advance(3);
    // The sound of the first lighting has to be over, or the check after the relighting would
    // prove nothing.
    ASSERT_FALSE(Common::sound.isPlaying("Common:star"));
    touchBegan(1, centre("comb"));
    step();
    EXPECT_FALSE(sprite("star005")->isVisible());
    touchMoved(1, centre("comb") + Vec2(0, 100));
    step();
    touchEnded(1, centre("comb") + Vec2(0, 100));
    advance(0.5);
    EXPECT_TRUE(sprite("star005")->isVisible());
    EXPECT_FALSE(Common::sound.isPlaying("Common:star"));
    EXPECT_EQ(scene->getCrownScroll(), nullptr) << "no list once a crown is worn";
}

TEST_F(P001Test, ACrownDroppedElsewhereReturnsAndOneDraggedOntoTheHeadIsWorn) {
    ASSERT_NE(enter(), nullptr);
    combTheHair();
    RKSprite* second = crown(2);
    ASSERT_NE(second, nullptr);
    const Vec2 home = second->getPosition();
    // A point away from crownRect, so that letting go there is not taken as putting the crown on.
    dragAlong({centreOf(second), Vec2(150, 600)}, 0.4);
    advance(0.5);
    EXPECT_EQ(second->getPosition(), home);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(scene->isCrownSelected());
    EXPECT_FALSE(scene->getCrownScroll()->isScrollPaused()) << "the list scrolls again";

    // The crown dropped before has returned and the list scrolls again, so a second drag from the
    // same list has to work as the first would.
    dragAlong({centreOf(crown(3)), centre("crownRect")}, 0.5);
    advance(0.3);
    expectCrownWorn(3);
}

TEST_F(P001Test, WithTheOtherStarsLitTheCrownFinishesTheSceneAndLaterTasksOpenTheDialogAgain) {
    ASSERT_NE(enter(), nullptr);
    for (const char* star : {"star001", "star002", "star003", "star004"}) {
        // Lights four stars directly instead of playing their tasks, which leaves the crown's star
        // as the fifth and last.
        scene->showStarAni(sprite(star));
    }
    combTheHair();
    tapNode(crown(1));
    // Just short of the 0.8 s delay; the 0.2 s added below goes past it, so the two checks enclose
    // the moment.
    advance(0.7);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 1) << "the check waits 0.8 s after the crown";
    advance(0.2);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 2);
    engine::Node* root = director()->getRunningScene();
    EXPECT_EQ(countNodes(root, PBase::NEXT_BUTTON_NAME), 1);

    // Back: the finish dialog closes; the comb fetched and brought home finishes its task again.
    pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    advance(1.0);
    // Taking up the comb hides its star and bringing it home lights it again, which counts as
    // finishing a task with all five stars lit.
    dragAlong({centre("comb"), centre("comb") + Vec2(0, 100)}, 0.2);
    advance(0.7);
    EXPECT_EQ(countNodes(root, PBase::NEXT_BUTTON_NAME), 2) << "each finished task opens the finish again";
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 2) << "progress advances once";
}

TEST_F(P001Test, TheMusicFrameCountsWhatIsHeardAndEveryWayOfClosingSendsThePlayerHome) {
    ASSERT_NE(enter(), nullptr);
    wearACrown();
    // Kept to compare with after each way of closing, since the scene's own music must come back.
    const std::string sceneMusic = music();
    EXPECT_NE(sceneMusic.find("BGM_02"), std::string::npos);

    // Dropped on the headset: the scene's music stops, the first song starts once the frame is shown.
    dragAlong({centre("mp3"), centre("headset")}, 0.3);
    // Read right after the drop: the old music has to stop before the new frame is even shown.
    EXPECT_EQ(music(), "");
    EXPECT_FALSE(sprite("mp3")->isVisible());
    advance(0.6);
    EXPECT_NE(music().find("music_mp3_01"), std::string::npos);
    // The count goes in whole seconds, so after 1.2 s of playing it must have reached 1.
    advance(1.2);
    EXPECT_GE(scene->getMp3TaskTime(), 1);
    EXPECT_FALSE(sprite("star001")->isVisible());
    pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    advance(0.5);
    EXPECT_FALSE(sprite("star001")->isVisible()) << "the player flies home first";
    advance(0.2);
    EXPECT_TRUE(sprite("star001")->isVisible());
    EXPECT_EQ(music(), sceneMusic);

    // "last" from song 0 plays song 2 with its 32 s knob; "rigth" from there is song 0 again.
    advance(0.5);
    dropOnHeadset("mp3");
    tapNode(framePart("last"));
    // There are three songs, numbered from 0, and going back from 0 wraps round to 2. The files
    // count from 1, so song 2 is music_mp3_03.
    EXPECT_EQ(scene->getMusicIndex(), 2);
    EXPECT_NE(music().find("music_mp3_03"), std::string::npos);
    const float start = scene->frameJson->getSubNode("mp3_b_start")->getPositionX();
    const float finish = scene->frameJson->getSubNode("mp3_b_finish")->getPositionX();
    advance(8);
    // 8 s of a 32 s run is a quarter of the way: between 100 and 420 the knob would stand at 180.
    // The 3 units allow for the frames spent on the tap.
    EXPECT_NEAR(framePart("mp3_b")->getPositionX(), start + (finish - start) / 4, 3.0f);
    tapNode(framePart("rigth"));
    // The wrap in the other direction, from 2 to 0, with the knob back at its start.
    EXPECT_EQ(scene->getMusicIndex(), 0);
    EXPECT_NEAR(framePart("mp3_b")->getPositionX(), start, 1.0f);
    tap(1, Vec2(30, 30));
    advance(0.7);
    EXPECT_FALSE(frameOpen()) << "a tap outside closes";
    EXPECT_TRUE(sprite("star001")->isVisible());
    EXPECT_EQ(music(), sceneMusic);

    // Reopened on the last song chosen. Paused, neither the knob nor the count goes on.
    advance(0.5);
    dropOnHeadset("mp3");
    // The index stayed at 0 while the frame was closed, so the same song starts again.
    EXPECT_NE(music().find("music_mp3_01"), std::string::npos);
    advance(1.0);
    tapNode(framePart("play"));
    EXPECT_EQ(framePart("play")->getSpriteFileName(), "game/P001/mp3/pause.png");
    const int counted = scene->getMp3TaskTime();
    const float knob = framePart("mp3_b")->getPositionX();
    advance(5);
    EXPECT_EQ(scene->getMp3TaskTime(), counted);
    // Exact equality on purpose: a paused knob must not creep by even a frame's worth in these 5
    // s.
    EXPECT_EQ(framePart("mp3_b")->getPositionX(), knob);
    tapNode(framePart("play"));
    advance(1.2);
    EXPECT_GT(scene->getMp3TaskTime(), counted);
    EXPECT_GT(framePart("mp3_b")->getPositionX(), knob);

    // Paused again, then the next song: the knob runs and the frame closes itself at the song's end.
    tapNode(framePart("play"));
    tapNode(framePart("rigth"));
    // Choosing another song ends the pause, so the button must show its playing picture again
    // without being tapped.
    EXPECT_EQ(framePart("play")->getSpriteFileName(), "game/P001/mp3/play.png");
    // Song 1 is still running after 33.5 s and the frame is closed 0.6 s later, so the end of the
    // knob's run lies between the two checks.
    advance(33.5);
    EXPECT_TRUE(frameOpen());
    advance(0.6);
    EXPECT_FALSE(frameOpen()) << "the knob's end closes the frame";
    advance(0.7);
    EXPECT_TRUE(sprite("mp3")->isVisible());
    EXPECT_EQ(music(), sceneMusic);
}

TEST_F(P001Test, CreamRubbedInFourTimesClosesTheFrameAndLightsTheSecondStar) {
    ASSERT_NE(enter(), nullptr);
    wearACrown();

    // Closed 0.3 s before the squeeze ends: nothing to rub, no prompt over the scene, no star.
    dropOnHeadset("handcream");
    rub();
    // The patches start hidden and a rub does nothing until the tube has put its dab down, which
    // isCreamReady() reports.
    EXPECT_EQ(patchesShown(), 0) << "no rubbing before the dab";
    EXPECT_FALSE(Common::sound.isPlaying("P001:smear"));
    advance(0.9);
    pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    // Long past the end of the squeeze, so a callback left over from the closed frame would have
    // shown itself by now as ready cream or a finger prompt.
    advance(4.0);
    EXPECT_FALSE(scene->isCreamReady());
    EXPECT_FALSE(scene->getFingerSprite()->isVisible());
    EXPECT_FALSE(sprite("star002")->isVisible());

    // Reopened: a dab of its own, one patch, then closed early: no star.
    dropOnHeadset("handcream");
    // Readiness belongs to one opening; carried over from an earlier one, it would allow rubbing
    // before the new dab.
    EXPECT_FALSE(scene->isCreamReady()) << "the next opening waits for its own dab";
    advance(1.9);
    ASSERT_TRUE(scene->isCreamReady());
    rub();
    EXPECT_EQ(patchesShown(), 1);
    tapNode(framePart("closeButton"));
    advance(1.5);
    EXPECT_FALSE(sprite("star002")->isVisible());

    // Reopened the patches are gone again; four rubs 1.6 s apart rub it in, a rub in between only smears.
    dropOnHeadset("handcream");
    EXPECT_EQ(patchesShown(), 0);
    advance(1.9);
    rub();
    advance(0.3);
    rub();
    EXPECT_EQ(patchesShown(), 1) << "too close to the last rub";
    EXPECT_TRUE(Common::sound.isPlaying("P001:smear"));
    for (int patches = 2; patches <= 3; ++patches) {
        // 1.4 s of waiting and the 0.2 s of the rub itself make the 1.6 s between counted rubs.
        advance(1.4);
        rub();
        EXPECT_EQ(patchesShown(), patches);
    }
    advance(1.4);
    // All three patches are already out, so the fourth counted rub shows no new one but starts the
    // rubbing in, state 1.
    rub();
    EXPECT_EQ(scene->getCreamState(), 1);
    // State 2 is reached with the frame still open; the 0.4 s below bring the total to 1.5 s, when
    // it closes.
    advance(1.1);
    EXPECT_TRUE(frameOpen());
    EXPECT_EQ(scene->getCreamState(), 2);
    advance(0.4);
    EXPECT_FALSE(frameOpen()) << "closed 1.5 s after the rubbing in";
    // The star waits until the cream has flown home, so it is not looked for at the moment the
    // frame closes.
    advance(0.9);
    EXPECT_TRUE(sprite("star002")->isVisible());
    EXPECT_TRUE(Common::sound.isPlaying("P001:voice04"));
}

TEST_F(P001Test, FramesWithoutTheirPartsLogAndSendTheItemHome) {
    // A valid layout with a root and no children: it loads, but each lookup of a part in it comes
    // back empty.
    const char* empty = R"({"Content":{"Content":{"ObjectData":{"Name":"frame","Size":{"X":600,"Y":700}}}}})";
    // The files have to be replaced before the scene is entered and its frames are opened.
    writeResource("game/json/p001_mp3.json", empty);
    writeResource("game/json/p001_handcream.json", empty);
    writeResource("game/json/p001_frame.json", empty);
    ASSERT_NE(enter(), nullptr);
    wearACrown();
    for (const char* key : {"mp3", "handcream"}) {
        SCOPED_TRACE(key);
        // The frame opens even with nothing in it, so the closing path must still run and bring
        // the item back.
        dropOnHeadset(key);
        EXPECT_TRUE(frameOpen());
        advance(2.0);
        pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
        advance(1.5);
        EXPECT_FALSE(frameOpen());
        EXPECT_TRUE(sprite(key)->isVisible()) << "home again";
    }
    tap(1, centre("bottleSpine"));
    advance(1.0);
    pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    advance(1.0);
    EXPECT_EQ(scene->getFruitBottleState(), P001::BOTTLE_EMPTY);
    // One part from each of the three frames is looked for in the log, which shows that the
    // missing name itself is written there.
    EXPECT_TRUE(logContains("fruit01_b"));
    EXPECT_TRUE(logContains("mp3_b"));
    EXPECT_TRUE(logContains("creamSpine"));
}

TEST_F(P001Test, EveryFeedingCountsHappyForTheWishSadOtherwiseAndTheThirdLightsTheStar) {
    ASSERT_NE(enter(), nullptr);
    wearACrown();
    tapNode(sprite("food"));
    advance(0.6);
    ASSERT_NE(scene->getFoodScroll(), nullptr);
    // A set drops duplicates, so seven entries mean seven different pictures, and a wish can match
    // one of them without doubt.
    std::set<std::string> pictures;
    for (RKSprite* food : foods()) {
        pictures.insert(food->getSpriteFileName());
    }
    EXPECT_EQ(pictures.size(), 7u);
    EXPECT_TRUE(pictures.count(P001::foodFile(1)) && pictures.count(P001::foodFile(7)));
    ASSERT_FALSE(wishedFood().empty()) << "the food item shows a wish";

    // A food dropped away returns in 0.3 s; the list refuses touches meanwhile and scrolls 0.1 s later.
    RKSprite* other = foodShowing(false);
    // Read before the drag, while the food lies in its place, and compared after the flight back.
    const Vec2 home = other->getPosition();
    dragAlong({centreOf(other), Vec2(200, 600)}, 0.3);
    step();
    EXPECT_FALSE(scene->getFoodScroll()->isEnabled());
    advance(0.3);
    EXPECT_EQ(other->getPosition(), home);
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(scene->getFoodScroll()->isEnabled());
    advance(0.15);
    EXPECT_FALSE(scene->getFoodScroll()->isScrollPaused());

    // The wished food: happy. The list slides away; a new wish comes 1 or 2 s later.
    dragAlong({centreOf(foodShowing(true)), centre("mouthRect")}, 0.4);
    advance(0.5);
    EXPECT_EQ(mirelleAnimation(), "aniHappy");
    EXPECT_TRUE(Common::sound.isPlaying("P001:voice02"));
    EXPECT_EQ(scene->getFeedCount(), 1);
    advance(0.6);
    EXPECT_TRUE(wishedFood().empty()) << "the eaten wish fades and goes";
    // The next wish comes after a varying delay, so the test polls for up to 3 s instead of
    // waiting a fixed time.
    ASSERT_TRUE(runUntil([this] { return bubble()->isVisible() && !wishedFood().empty(); }, 3));

    feed(false);
    EXPECT_EQ(mirelleAnimation(), "aniSad");
    EXPECT_TRUE(Common::sound.isPlaying("P001:mirelleSad"));
    EXPECT_FALSE(sprite("star003")->isVisible());

    // With no wish in the bubble any food is a sad one; the third lights the star and no wish follows.
    advance(0.6);
    ASSERT_TRUE(runUntil([this] { return bubble()->isVisible() && !wishedFood().empty(); }, 3));
    tapNode(sprite("food"));
    advance(0.6);
    // Taken out by hand after the list has opened. This is why feed() is not used here: it offers
    // no moment between opening the list and the drag.
    bubble()->removeChildByTag(P001::WISH_TAG);
    RKSprite* any = foods().front();
    dragAlong({centreOf(any), centre("mouthRect")}, 0.4);
    advance(0.5);
    EXPECT_EQ(mirelleAnimation(), "aniSad");
    EXPECT_EQ(scene->getFeedCount(), 3);
    EXPECT_TRUE(sprite("star003")->isVisible());
    // Longer than the 2 s a new wish takes at most, so a wish after the third feeding would be
    // seen.
    advance(3);
    EXPECT_TRUE(wishedFood().empty());
}

TEST_F(P001Test, TheRecipeDecidesTheJuiceColour) {
    ASSERT_NE(enter(), nullptr);
    struct Case {
        std::vector<int> recipe;
        std::set<int> colours;
    };
    // Each case has the fruit numbers of a recipe and the colours it may give. The third lists
    // two, so there the result is left to chance.
    const Case cases[] = {{{5, 1, 2}, {0}}, {{3, 6, 7}, {1}}, {{5, 3, 4}, {0, 1}}, {{1, 2, 4}, {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe[0] * 100 + c.recipe[1] * 10 + c.recipe[2]);
        std::set<int> seen;
        // Repeated so that both colours of a mixed recipe turn up. If they were equally likely, 40
        // draws would miss one about twice in 2^40 runs.
        for (int draw = 0; draw < 40; ++draw) {
            scene->changeBottleAndFruitColor(c.recipe);
            seen.insert(scene->getJuiceColor());
        }
        EXPECT_EQ(seen, c.colours);
    }
}

TEST_F(P001Test, TheRecipeFruitsRunTheJuicerAndTheFullBottleDrinksAndFinishesTheScene) {
    ASSERT_NE(enter(), nullptr);
    wearACrown();
    for (const char* star : {"star001", "star002", "star003"}) {
        // With these three lit here and star005 from the crown, the bottle's star004 is the one
        // that completes the scene.
        scene->showStarAni(sprite(star));
    }
    openJuicer();
    const std::vector<RKSprite*> recipe = recipeFruits();
    ASSERT_EQ(recipe.size(), 3u);
    RKSprite* stranger = nullptr;
    // The loop ends at the first fruit outside the recipe. Three of seven are taken, so there is
    // one to find.
    for (int number = 1; number <= 7 && !stranger; ++number) {
        RKSprite* fruit = framePart(RKUtils::stringAddInt("fruit", number, 2).c_str());
        stranger = std::find(recipe.begin(), recipe.end(), fruit) == recipe.end() ? fruit : nullptr;
    }
    const Vec2 strangerHome = stranger->getPosition();
    dropIntoJuicer(stranger);
    EXPECT_EQ(stranger->getPosition(), strangerHome) << "a fruit not in the recipe goes back";
    EXPECT_TRUE(stranger->isVisible());

    // In any order: the last one starts the chain.
    dropIntoJuicer(recipe[2]);
    dropIntoJuicer(recipe[0]);
    EXPECT_FALSE(recipe[0]->isVisible());
    // Read before the last fruit goes in, because the juicer is then moved by (65, 150) and this
    // is the place it is measured from.
    const Vec2 juicerHome = juicer()->getPosition();
    dropIntoJuicer(recipe[1]);
    EXPECT_EQ(juicer()->getAnimationName(0), "aniIdle");
    EXPECT_TRUE(Common::sound.isPlaying("P001:shake"));
    EXPECT_FALSE(stranger->isEnabled()) << "every fruit is off once the recipe is in";
    ASSERT_TRUE(runUntil([this] { return juicer()->getAnimationName(0) == "aniMakejuicer1"; }, 2));
    EXPECT_FALSE(Common::sound.isPlaying("P001:shake"));
    EXPECT_EQ(juicer()->getPosition(), juicerHome + Vec2(65, 150));
    // The chain is followed by its animation names with an upper limit in seconds for each stage,
    // so the exact lengths are not fixed by this test.
    ASSERT_TRUE(runUntil([this] { return juicer()->getAnimationName(0) == "aniMakejuicer3"; }, 3));
    ASSERT_TRUE(runUntil([this] { return !frameOpen(); }, 2));
    EXPECT_TRUE(Common::sound.isPlaying("P001:hit"));
    auto* bottle = layout()->getSubSkeleton("bottleSpine");
    // Indexed by juice colour, and the order is not the numeric one: colour 1 uses aniFull03 and
    // colour 2 aniFull02. The drinking animations below are arranged the same way.
    const char* fills[] = {"aniFull01", "aniFull03", "aniFull02"};
    EXPECT_EQ(scene->getFruitBottleState(), P001::BOTTLE_FULL);
    EXPECT_EQ(bottle->getAnimationName(0), fills[scene->getJuiceColor()]);

    // The full bottle at her mouth: she drinks, it flies home empty, the fourth star lights and with all
    // five the finish dialog opens 0.3 s later; progress advances once; later idle completions do nothing.
    advance(1.2);
    drinkTheBottle();
    const char* drinks[] = {"aniDrinkjuice01", "aniDrinkjuice03", "aniDrinkjuice02"};
    EXPECT_EQ(bottle->getAnimationName(0), drinks[scene->getJuiceColor()]);
    EXPECT_FALSE(sprite("star004")->isVisible());
    ASSERT_TRUE(runUntil([this] { return sprite("star004")->isVisible(); }, 3));
    EXPECT_EQ(scene->getFruitBottleState(), P001::BOTTLE_EMPTY);
    EXPECT_EQ(bottle->getPosition(), bottle->getSavedPosition());
    // The star is lit but progress has not moved yet; the 0.35 s that follow pass the 0.3 s delay.
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 1);
    advance(0.35);
    EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 2);
    // Gives the bottle's idle time to come round again; if its completion were handled twice, a
    // second Next button would appear.
    advance(2);
    engine::Node* root = director()->getRunningScene();
    EXPECT_EQ(countNodes(root, PBase::NEXT_BUTTON_NAME), 1);
    EXPECT_EQ(bottle->getPosition(), bottle->getSavedPosition());

    tapNode("ok");
    EXPECT_TRUE(runUntil([this] { return running<P010>() && !isTransitionRunning(); }, 10)) << "ok leads to the map";
}

TEST_F(P001Test, ClosingTheJuicerBeforeItsChainEndsLeavesTheBottleEmpty) {
    ASSERT_NE(enter(), nullptr);
    wearACrown();
    // The first value closes the frame 0.5 s into the shaking. The negative one is a marker that
    // selects the other branch, which closes late in the chain.
    for (double closeAfter : {0.5, -1.0}) {
        SCOPED_TRACE(closeAfter);
        openJuicer();
        // Dropping the last recipe fruit starts the chain, so the time until closing runs from the
        // end of this loop.
        for (RKSprite* fruit : recipeFruits()) {
            dropIntoJuicer(fruit);
        }
        if (closeAfter > 0) {
            advance(closeAfter); // while it shakes
        } else {
            // 0.3 s before the juicer rights itself
            ASSERT_TRUE(runUntil([this] { return juicer()->getAnimationName(0) == "aniMakejuicer3"; }, 4));
            advance(0.5);
        }
        pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
        // Checked without any waiting: closing has to silence the shaking at once.
        EXPECT_FALSE(Common::sound.isPlaying("P001:shake"));
        // Long enough for the rest of the chain to have run out; a step still pending would have
        // filled the bottle. The second round also needs it empty to open the juicer.
        advance(3);
        EXPECT_EQ(scene->getFruitBottleState(), P001::BOTTLE_EMPTY);
    }
}

TEST_F(P001Test, TheDrinkFrameUnderAFinishDialogClosesItselfAndNotTheDialogOverIt) {
    ASSERT_NE(enter(), nullptr);
    for (const char* star : {"star001", "star002", "star003", "star004"}) {
        scene->showStarAni(sprite(star));
    }
    // The crown lights the fifth star and its 0.8 s check falls inside this helper's last wait, so
    // the first finish dialog is open when it returns.
    wearACrown();
    engine::Node* root = director()->getRunningScene();
    ASSERT_EQ(countNodes(root, PBase::NEXT_BUTTON_NAME), 1);
    pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    advance(1.0);

    // Closing by button comes first because it leaves the bottle empty, and just an empty bottle
    // opens the juicer for the second round.
    for (bool byCloseButton : {true, false}) {
        SCOPED_TRACE(byCloseButton ? "close button" : "juicer chain");
        // The comb relights its star; within the 0.3 s before the check the empty bottle opens the juicer.
        const int buttons = countNodes(root, PBase::NEXT_BUTTON_NAME);
        dragAlong({centre("comb"), centre("comb") + Vec2(0, 60)}, 0.1);
        // Long enough for the comb to get home and light its star, and short enough that the
        // finish check is still to come when the bottle is tapped.
        advance(0.35);
        tap(1, centre("bottleSpine"));
        // Held here: the dialog removes itself from the scene once closed.
        const engine::RefPtr<KVModalDialog> juicerDialog = scene->frameDialog;
        const engine::RefPtr<RKLayerJson> juicerLayout = scene->frameJson;
        ASSERT_NE(juicerLayout->getSubNode("juicer_s"), nullptr) << "the juicer opened";
        advance(0.6);
        ASSERT_EQ(countNodes(root, PBase::NEXT_BUTTON_NAME), buttons + 1) << "the finish dialog opened over it";
        // Back goes to the topmost dialog, the finish one, and the juicer underneath must still be
        // showing afterwards.
        pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
        advance(1.0);
        ASSERT_TRUE(juicerDialog->isShowing());
        if (byCloseButton) {
            tapNode(juicerLayout->getSubSprite("closeButton"));
        } else {
            // Works on the layout held above, so the drags reach this juicer whatever the scene's
            // own pointer holds by now.
            for (RKSprite* fruit : recipeFruitsOf(juicerLayout.get())) {
                dragAlong({centreOf(fruit), centreOf(juicerLayout->getSubNode("juicer_s"))}, 0.3);
                advance(0.4);
            }
            advance(4.5);
        }
        advance(0.7);
        // The dialog that closes must be the juicer itself, even though another one was opened
        // after it.
        EXPECT_FALSE(juicerDialog->isShowing());
        EXPECT_EQ(scene->getFruitBottleState(), byCloseButton ? P001::BOTTLE_EMPTY : P001::BOTTLE_FULL);
    }
}

// On a tall window the layout sits 86 units above the scene layer's origin; the finger still lands on
// the layout's points.
class P001TallWindowTest : public P001Test {
protected:
    // Runs after the base constructor and replaces its frame. At a width of 768 units, 192 by 384
    // gives a height of 1536; the layout has 1363, and half of the 173 left over is the 86 units.
    P001TallWindowTest() { configure({{192, 384}, {192, 384}, engine::ResolutionPolicy::UNKNOWN, true}); }
};

TEST_F(P001TallWindowTest, TheFingerPromptPointsAtLayoutPositions) {
    ASSERT_NE(enter(), nullptr);
    touchBegan(1, centre("comb"));
    step();
    // The comb is held still for this long so that the finger prompt comes up.
    advance(3.2);
    RKSprite* finger = scene->getFingerSprite();
    ASSERT_TRUE(finger->isVisible());
    const engine::Rect hair = layout()->getSubNode("hairRect")->getBoundingBox();
    const Vec2 expected = layout()->convertToWorldSpace(Vec2(hair.getMinX(), hair.getMidY()));
    // The finger and the hair box have different parents, so both points are brought into world
    // space before they are compared.
    const Vec2 shown = finger->getParent()->convertToWorldSpace(finger->getPosition());
    // The sweep may already have begun when it is measured, so up to 12 units are allowed.
    EXPECT_LT(shown.distance(expected), 12.0f) << "the finger starts its sweep at the hair's left edge";
    touchEnded(1, centre("comb"));
    advance(1);

    // The teat compared with her mouth in one space: the full bottle drinks there too.
    wearACrown();
    // Fills the bottle directly and skips the juicer, since just the meeting of teat and mouth is
    // of interest here.
    scene->setFruitBottleState(P001::BOTTLE_FULL);
    drinkTheBottle();
    // Tests for a prefix, because the ending depends on the juice colour: rfind() from position 0
    // returns 0 only if the name begins with it.
    EXPECT_EQ(layout()->getSubSkeleton("bottleSpine")->getAnimationName(0).rfind("aniDrinkjuice", 0), 0u);
}

TEST_F(P001Test, EveryPartTheSceneLooksUpIsInTheLayoutWithItsKind) {
    ASSERT_NE(enter(), nullptr);
    // Asked for through the getter for its kind, so a part that is present but of another type
    // fails here as well as a missing one.
    for (const char* key : {"bg03", "hairFree", "headset", "bubbleWithEat", "mp3", "handcream", "food", "drink", "comb",
                            "comb_shadow", "star001", "star002", "star003", "star004", "star005"}) {
        EXPECT_NE(layout()->getSubSprite(key), nullptr) << key;
    }
    for (const char* key : {"hairRect", "crownRect", "mouthRect", "foodFrame"}) {
        EXPECT_NE(layout()->getSubLayer(key), nullptr) << key;
    }
    for (const char* key : {"bottleFullParticle", "hairFinishParticle"}) {
        EXPECT_NE(layout()->getSubParticle(key), nullptr) << key;
    }
    struct SkeletonParts {
        const char* key;
        std::vector<const char*> bones, slots, animations;
    };
    // Names the bones, slots and animations used by code or tests, such as "suck" for the teat and
    // "dress01" for the crown; a renamed one would otherwise show up as a failure far from its
    // cause.
    const SkeletonParts skeletons[] = {
        {"mirelleSpine", {"mouth"}, {"dress01"}, {"aniIdle01", "aniEat", "aniHappy", "aniSad", "aniChangeblk"}},
        {"bottleSpine",
         {"suck"},
         {},
         {"aniIdle01", "aniFull01", "aniFull02", "aniFull03", "aniDrinkjuice01", "aniDrinkjuice02", "aniDrinkjuice03"}},
    };
    for (const SkeletonParts& parts : skeletons) {
        SCOPED_TRACE(parts.key);
        RKSkeletonAnimation* skeleton = layout()->getSubSkeleton(parts.key);
        ASSERT_NE(skeleton, nullptr);
        for (const char* bone : parts.bones) {
            EXPECT_NE(skeleton->findBone(bone), nullptr) << bone;
        }
        for (const char* slot : parts.slots) {
            EXPECT_NE(skeleton->findSlot(slot), nullptr) << slot;
        }
        for (const char* animation : parts.animations) {
            EXPECT_NE(skeleton->getAnimation(animation), nullptr) << animation;
        }
    }
    EXPECT_EQ(layout()->getSubSkeleton("mirelleSpine")->getPlayingAnimationName(0), "aniIdle01");

    struct FrameParts {
        const char* file;
        std::vector<const char*> sprites, others;
    };
    const FrameParts frames[] = {
        {P001::MP3_FRAME_FILE,
         {"last", "play", "rigth", "mp3_b", "screen002", "name"},
         {"mp3_b_start", "mp3_b_finish", "musicParticle"}},
        {P001::CREAM_FRAME_FILE,
         {"closeButton", "cream000", "cream001", "cream002", "cream003", "winkles001", "winkles010"},
         {"moveRect", "creamSpine", "finishTaskParticle"}},
        {P001::DRINK_FRAME_FILE,
         {"closeButton", "fruit01_b", "fruit02_b", "fruit03_b", "fruit01", "fruit04", "fruit07"},
         {"juicer_s", "juicer_t", "makeJuicer", "drinkJuice"}},
    };
    for (const FrameParts& frame : frames) {
        SCOPED_TRACE(frame.file);
        // Loads each frame's layout by itself, without a dialog, and holds it in a RefPtr so that
        // it lives through the checks.
        engine::RefPtr<RKLayerJson> parts(RKLayerJson::create(frame.file));
        ASSERT_TRUE(parts);
        for (const char* key : frame.sprites) {
            EXPECT_NE(parts->getSubSprite(key), nullptr) << key;
        }
        for (const char* key : frame.others) {
            EXPECT_NE(parts->getSubNode(key), nullptr) << key;
        }
        // The tag has to be free in the file, or a lookup by tag would find the layout's own child
        // instead of a particle added while playing.
        EXPECT_EQ(parts->getChildByTag(P001::MUSIC_PARTICLE_TAG), nullptr);
    }
    engine::RefPtr<RKLayerJson> cream(RKLayerJson::create(P001::CREAM_FRAME_FILE));
    EXPECT_NE(cream->getSubLayer("moveRect"), nullptr);
    EXPECT_NE(cream->getSubSkeleton("creamSpine")->getAnimation("aniExtrudecream"), nullptr);
    for (const char* event : {"open", "ji", "close"}) {
        const engine::EventData* data = cream->getSubSkeleton("creamSpine")->getEvent(event);
        ASSERT_NE(data, nullptr) << event;
        // The name and the string of an event are separate fields in the skeleton data, and a new
        // export has to keep them equal.
        EXPECT_EQ(data->stringValue, event) << "the tube's events are told by their string";
    }
    engine::RefPtr<RKLayerJson> drink(RKLayerJson::create(P001::DRINK_FRAME_FILE));
    for (const char* animation : {"aniIdle", "aniMakejuicer1", "aniMakejuicer2-1", "aniMakejuicer2-2", "aniMakejuicer2-3",
                                  "aniMakejuicer3"}) {
        EXPECT_NE(drink->getSubSkeleton("makeJuicer")->getAnimation(animation), nullptr) << animation;
    }
    for (const char* animation : {"aniMakejuicer01", "aniMakejuicer02", "aniMakejuicer03"}) {
        EXPECT_NE(drink->getSubSkeleton("drinkJuice")->getAnimation(animation), nullptr) << animation;
    }
    for (int number = 1; number <= 7; ++number) {
        // The recipe is matched to the fruits by picture, so fruit 5 must really show fruitFile(5)
        // for a drop to be judged rightly.
        EXPECT_EQ(drink->getSubSprite(RKUtils::stringAddInt("fruit", number, 2))->getSpriteFileName(), P001::fruitFile(number));
    }
}

TEST_F(P001Test, AStrippedLayoutLogsTheMissingPartsAndThePlayerCanStillTouch) {
    // Keeps the size and name of the root but no parts, and is written before the scene is
    // entered.
    writeResource("game/json/p001.json", R"({"Content":{"Content":{"ObjectData":{"Name":"p001","Size":{"X":768,"Y":1363}}}}})");
    ASSERT_NE(enter(), nullptr);
    EXPECT_TRUE(logContains("p001.json"));
    tap(1, Vec2(384, 200));
    // Sweeps from the bottom right to the upper middle, so that touches are handled with nothing
    // there to be hit.
    dragAlong({Vec2(620, 100), Vec2(384, 1000)}, 0.5);
    advance(1.0);
    EXPECT_EQ(scene->getHairState(), P001::HAIR_MESSY);
}

TEST_F(P001Test, TheScriptedRunPlaysTheSceneFromTheMapToTheFinishAndBack) {
    seedProgress(1, 1);
    // A small frame keeps the run quick; the screenshots show the same layout.
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p001.txt", "--size 270x480");
    // The script's own output is attached, so a failing run can be read from the test report.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

} // namespace
