/*
 * Drives the P009 scene as a player would and reads back its nodes, timers and sounds. The tests
 * enter from the map on seeded progress, tap background and camera buttons, and step time. A play
 * observer set on the shared sound object collects reported keys in `played`, which a test clears
 * before the stretch it wants to count. enter() fills `scene`, and the helpers dereference that
 * pointer unchecked, so it has to come first. The two idle tests call update() directly to run
 * minutes of play, and the closing test runs a script and looks at its exit status and
 * screenshots.
 */
#include "game/dressup/p009/P009.h"
#include "tests/game/dressup/DressedSlots.h"
#include "tests/support/SceneFixture.h"

#include "engine/app/Director.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/TrackEntry.h"
#include "engine/storage/UserDefault.h"
#include "framework/layout/RKLayerJson.h"
#include "framework/nodes/KVPopupMenu.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "game/dressup/BabyDecoration.h"
#include "game/dressup/MirelleDecoration.h"
#include "game/dressup/PhotoDialog.h"
#include "game/shell/KVModalDialogEx.h"
#include "game/shell/P010.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
// The loops below use the same rate to turn seconds into frames: 60 * 240 updates of this length
// are 240 seconds.
constexpr float kFrame = 1.0f / 60;

class P009Test : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The lambda captures this fixture while the sound object is shared between tests, so the
        // hook must not outlive the test.
        Common::sound.setPlayObserver([this](const std::string& key) { played.push_back(key); });
    }
    void TearDown() override {
        // An empty function takes the hook away; left in place, a later sound would append to the
        // vector of a destroyed fixture.
        Common::sound.setPlayObserver({});
        SceneFixture::TearDown();
    }

    // Gives null when the map leads to a scene of another type, which is why callers assert on the
    // result. Sounds played on the way in are already in `played` by then.
    P009* enter() {
        seedProgress(10, 10);
        scene = dynamic_cast<P009*>(enterSceneFromMap(P009::NUMBER));
        return scene;
    }

    RKButton* cameraButton() const { return scene->getPopupMenu()->getButtonByTag(PBase::TAG_CUSTOM_CAMERA); }

    int countPlayed(const std::string& key) const {
        int count = 0;
        for (const std::string& each : played) {
            count += each == key;
        }
        return count;
    }

    // Looks at the layout's direct children and returns the first particle system, or null if
    // there is none. With two alive at once it would give whichever comes first in child order.
    engine::ParticleSystem* burst() const {
        for (engine::Node* child : scene->getSceneJson()->getChildren()) {
            if (auto* particle = dynamic_cast<engine::ParticleSystem*>(child)) {
                return particle;
            }
        }
        return nullptr;
    }

    // Recurses through the whole subtree, so an action left running on a hat or toy inside a
    // background counts as well as one on the background itself.
    static int runningActions(engine::Node* node) {
        int count = static_cast<int>(node->getNumberOfRunningActions());
        for (engine::Node* child : node->getChildren()) {
            count += runningActions(child);
        }
        return count;
    }

    // The background must exist in the layout, as the result of the first lookup is used without a
    // check; the second lookup may return null.
    engine::Node* backgroundChild(int background, const std::string& name) const {
        return scene->getSceneJson()->getSubNode("background_" + std::to_string(background))->getChildByName(name);
    }

    // Needs the photo dialog to be there already, so call it after the camera has been tapped.
    int photoFrameTag() const { return scene->getPhotoDialog()->getFrame()->getTag(); }

    // Builds the button name for one-digit numbers, 4 giving "bg004", then lets one frame pass so
    // that the change has taken effect when the test looks.
    void choose(int background) {
        tapNode("bg00" + std::to_string(background));
        step();
    }

    std::vector<std::string> played;
    P009* scene = nullptr;
};

TEST_F(P009Test, TheBoardStartsPushedRightAndSlidesHomeOnTheFirstFrame) {
    launchToHomePage();
    // Built by hand instead of through enter(), because the pushed-out position has to be read
    // before any frame has run.
    engine::Scene* created = P009::createScene(nullptr);
    P009* studio = nullptr;
    for (engine::Node* child : created->getChildren()) {
        // Keeps the first match; a child of another type casts to null and the search goes on.
        studio = studio ? studio : dynamic_cast<P009*>(child);
    }
    ASSERT_NE(studio, nullptr);
    RKSprite* board = studio->getBoard();
    EXPECT_EQ(studio->getState(), P009::STATE_SET_UP);
    EXPECT_FLOAT_EQ(board->getPositionX(), board->getSavedPosition().x + 200);
    director()->replaceScene(created);
    step();
    step();
    EXPECT_EQ(studio->getState(), P009::STATE_RUNNING);
    EXPECT_EQ(countPlayed("Common:slideIn"), 1);
    advance(0.55);
    // An exact comparison: the slide has to end on the saved position, not just near it.
    EXPECT_EQ(board->getPosition(), board->getSavedPosition());
}

TEST_F(P009Test, IdlesChangeWithinTheirWaitsAndTheBabysVoicesAreCutAtHerNextChange) {
    ASSERT_NE(enter(), nullptr);
    // A fixed seed makes std::rand repeat its sequence, so one run meets the same waits and picks
    // as the next.
    std::srand(20261227);
    std::vector<float> mirelleWaits;
    std::vector<float> babyWaits;
    int babyChanges = 0;
    std::string voice;
    for (int frame = 0; frame < 60 * 240; ++frame) {
        const float mirelleBefore = scene->getMirelleIdleTimer();
        const float babyBefore = scene->getBabyIdleTimer();
        const std::string babyAnimationBefore = scene->getLastBabyAnimation();
        const size_t soundsBefore = played.size();
        scene->update(kFrame);
        // The timers count up and drop back when an idle is picked, so a smaller value after the
        // update marks the end of a wait. Its length is the last value seen plus the frame that
        // ended it: 6.49 before the drop gives about 6.51.
        if (scene->getMirelleIdleTimer() < mirelleBefore) {
            mirelleWaits.push_back(mirelleBefore + kFrame);
        }
        if (scene->getBabyIdleTimer() >= babyBefore) {
            continue;
        }
        babyWaits.push_back(babyBefore + kFrame);
        // A pick equal to the running animation must be silent. `voice` is left alone here, since
        // the earlier voice has not been cut and is still the one to check at the next real
        // change.
        if (scene->getLastBabyAnimation() == babyAnimationBefore) {
            EXPECT_EQ(played.size(), soundsBefore) << "the same pick changes nothing";
            continue;
        }
        ++babyChanges;
        const std::string newVoice = played.size() > soundsBefore ? played.back() : "";
        // If the same voice starts again it is rightly playing, so the cut can be checked only
        // when the new key differs.
        if (!voice.empty() && voice != newVoice) {
            EXPECT_FALSE(Common::sound.isPlaying(voice)) << voice << " cut at the next change";
        }
        if (!newVoice.empty()) {
            EXPECT_EQ(newVoice, scene->getLastBabyAnimation() == "aniLaugh" ? "P005:babyLaugh" : "P005:babySmile");
            EXPECT_TRUE(Common::sound.isPlaying(newVoice));
        }
        voice = newVoice;
    }
    // Keeps the loop below from passing on an empty list. Waits of at most about 15 s fit at least
    // 15 times into 240 s, so 10 leaves room; for the baby, 8 s waits fit 29 times against the 20
    // asked for.
    ASSERT_GE(mirelleWaits.size(), 10u);
    for (float wait : mirelleWaits) {
        EXPECT_GT(wait, 6.0f);
        // A wait is noticed on the frame that passes its limit, so two frames, about 0.033 s, are
        // allowed on top.
        EXPECT_LE(wait, 15.0f + 2 * kFrame);
    }
    ASSERT_GE(babyWaits.size(), 20u);
    EXPECT_LT(babyChanges, static_cast<int>(babyWaits.size())) << "some picks were the animation already playing";
    for (float wait : babyWaits) {
        EXPECT_GT(wait, 3.0f);
        EXPECT_LE(wait, 8.0f + 2 * kFrame);
    }
    EXPECT_GT(countPlayed("P005:babyLaugh") + countPlayed("P005:babySmile"), 0);
}

TEST_F(P009Test, ALaughIsQueuedBehindTheLoopingIdleWithoutStoppingIt) {
    ASSERT_NE(enter(), nullptr);
    std::srand(7);
    BabyDecoration* baby = scene->getBaby();
    played.clear();
    // Runs up to 600 s of play but stops on the very frame the laugh is picked, because a few
    // frames later the queue could already have moved on.
    for (int frame = 0; frame < 60 * 600 && scene->getLastBabyAnimation() != "aniLaugh"; ++frame) {
        scene->update(kFrame);
        // This loop bypasses step(), so the baby's skeleton has to be advanced by hand beside the
        // scene.
        baby->update(kFrame);
    }
    ASSERT_EQ(scene->getLastBabyAnimation(), "aniLaugh");
    // Track 0 is read as a chain: the idle still playing, then the laugh, then aniIdle01 to return
    // to.
    engine::TrackEntry* current = baby->getState().getCurrent(0);
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->getAnimation().getName(), "aniLaugh") << "the looping idle goes on";
    ASSERT_NE(current->getNext(), nullptr);
    EXPECT_EQ(current->getNext()->getAnimation().getName(), "aniLaugh");
    ASSERT_NE(current->getNext()->getNext(), nullptr);
    EXPECT_EQ(current->getNext()->getNext()->getAnimation().getName(), "aniIdle01");
    EXPECT_EQ(countPlayed("P005:babyLaugh"), 1);
}

TEST_F(P009Test, ABackgroundChangeStopsTheOldSoundsStartsTheNewAndBurstsAtTheCentre) {
    ASSERT_NE(enter(), nullptr);
    const Vec2 centre(director()->getWinSize().width / 2, director()->getWinSize().height / 2);
    EXPECT_EQ(scene->getCurrentBackground()->getName(), "background_1") << "chosen during the set-up";
    struct Change {
        int to;
        std::vector<std::string> sounds;
    };
    // The walk starts at 2 because background 1 is already current, and ends on 1 so that each of
    // the five is reached by a tap.
    const std::vector<Change> changes{{2, {"P009:voice33"}},
                                      {3, {"P009:voice32", "P009:outdoor"}},
                                      {4, {"P009:voice34", "P009:beach"}},
                                      {5, {"P009:voice36", "P009:Christmas"}},
                                      {1, {"P009:voice35", "P009:palace"}}};
    std::vector<std::string> before = scene->getSceneSounds();
    RKSprite* old = scene->getCurrentBackground();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.to);
        advance(0.5);
        choose(change.to);
        for (const std::string& key : before) {
            // A key that the new background also uses may go on playing, so it is left out of the
            // check.
            if (std::find(change.sounds.begin(), change.sounds.end(), key) == change.sounds.end()) {
                EXPECT_FALSE(Common::sound.isPlaying(key)) << key;
            }
        }
        EXPECT_EQ(scene->getSceneSounds(), change.sounds);
        EXPECT_TRUE(Common::sound.isPlaying(change.sounds.front()));
        EXPECT_TRUE(Common::sound.isPlaying("Common:bling2"));
        RKSprite* current = scene->getCurrentBackground();
        EXPECT_EQ(current->getPosition(), centre);
        // One frame after the tap the old background is already back at its saved place and the
        // new one at the centre, so the swap is a jump and not a move over time.
        EXPECT_EQ(old->getPosition(), old->getSavedPosition());
        EXPECT_EQ(runningActions(old), 0);
        engine::ParticleSystem* particle = burst();
        ASSERT_NE(particle, nullptr);
        EXPECT_FLOAT_EQ(particle->getScale(), 3.3f);
        // One below the board, so the burst is drawn behind it.
        EXPECT_EQ(particle->getLocalZOrder(), scene->getBoard()->getLocalZOrder() - 1);
        before = change.sounds;
        old = current;
        advance(1.5);
    }
    played.clear();
    // The last row left background 1 current, so this tap chooses it again. Comparing the whole
    // list rejects any sound beyond the button's own click.
    tapNode("bg001");
    step();
    EXPECT_EQ(played, std::vector<std::string>{"Common:button02"}) << "the current one changes nothing";
}

TEST_F(P009Test, TheBeachAmbienceComesBackEveryThreeToFiveSeconds) {
    ASSERT_NE(enter(), nullptr);
    choose(4);
    std::vector<int> starts;
    // Cleared after the choice, so the start that belongs to the choice itself is not counted.
    played.clear();
    for (int frame = 0; frame < 60 * 30; ++frame) {
        const size_t before = played.size();
        step();
        for (size_t i = before; i < played.size(); ++i) {
            if (played[i] == "P009:beach") {
                starts.push_back(frame);
            }
        }
    }
    // Gaps may be 178 to 302 frames long. Even at 302, the 1800 frames hold five starts.
    ASSERT_GE(starts.size(), 5u);
    for (size_t i = 1; i < starts.size(); ++i) {
        const int gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, 3 * 60 - 2);
        EXPECT_LE(gap, 5 * 60 + 2);
    }
}

TEST_F(P009Test, TheHatTheToyAndTheChristmasToolStartFromTheirSavedPlacesWhenChosenAgain) {
    ASSERT_NE(enter(), nullptr);
    struct Element {
        int background;
        const char* name;
        bool rotation;
    };
    for (const Element& element : {Element{2, "hat_24", true}, Element{3, "toy_74", false}, Element{5, "tool001_85", true}}) {
        SCOPED_TRACE(element.name);
        engine::Node* node = backgroundChild(element.background, element.name);
        RKBase* base = RKBase::convertToRKBase(node);
        const Vec2 home = base->getSavedPosition();
        const float turned = base->getSavedRotation();
        choose(element.background);
        advance(1.2);
        choose(1);
        // Tapped without choose() and its extra frame, so the place is compared before that frame
        // can move the element again.
        tapNode("bg00" + std::to_string(element.background));
        EXPECT_EQ(node->getPosition(), home);
        if (element.rotation) {
            EXPECT_FLOAT_EQ(node->getRotation(), turned);
        }
        step();
        choose(1);
    }
}

TEST_F(P009Test, TheStudioShowsTheOutfitStoredInTheDressUpScene) {
    // The stored choices must be written before enter(), since the scene dresses the figures from
    // them as it is set up.
    engine::UserDefault::getInstance()->setStringForKey("mirelle_select_dress06", "game/P008/mirelle/dress06/clothes04.png");
    engine::UserDefault::getInstance()->setStringForKey("baby_select_dress01", "game/P008/baby/dress01/clothes07.png");
    ASSERT_NE(enter(), nullptr);
    EXPECT_TRUE(dressup_test::wears(scene->getMirelle(), "dress06", "game/P008/mirelle/dress06/clothes04.png"));
    EXPECT_TRUE(dressup_test::wears(scene->getBaby(), "dress01", "game/P008/baby/dress01/clothes07.png"));
    // Nothing was stored by this test for dress03, and the first piece is expected there.
    EXPECT_TRUE(dressup_test::wears(scene->getBaby(), "dress03", "game/P008/baby/dress03/clothes01.png"));
}

TEST_F(P009Test, TheFirstPhotoBringsNextOnceAndTheFramesSoundAndStayPut) {
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(findNode("finishNextButton"), nullptr);
    played.clear();
    tapNode(cameraButton());
    EXPECT_EQ(played.front(), "Common:camera");
    EXPECT_NE(std::find(played.begin(), played.end(), "Common:windowIn"), played.end());
    EXPECT_FALSE(cameraButton()->isEnabled());
    EXPECT_TRUE(scene->getBoard()->isVisible());
    EXPECT_TRUE(scene->isFinished());
    advance(0.6);
    EXPECT_NE(findNode("finishNextButton"), nullptr);

    engine::Node* frameButton = findNode("p-frame_1");
    const Vec2 at = frameButton->getPosition();
    played.clear();
    // A drag of 3 units instead of a still tap: short enough to count as a press, yet it would
    // show if the button followed the finger.
    dragNode(frameButton, centreOf(frameButton) + Vec2(0, 3), 0.05);
    EXPECT_EQ(frameButton->getPosition(), at) << "frame buttons never move";
    EXPECT_EQ(photoFrameTag(), 2);
    EXPECT_EQ(countPlayed("Common:button02"), 1);
    // Asked for at once and started by the controller 0.3 s later. (The controller's own timer lives
    // with the first test's scheduler, so later tests of a binary see the request only.)
    EXPECT_EQ(countPlayed("Common:bling"), 1);
    EXPECT_FALSE(Common::sound.isPlaying("Common:bling"));

    tapNode("close");
    advance(0.8);
    EXPECT_TRUE(cameraButton()->isEnabled());
    tapNode(cameraButton());
    advance(0.6);
    int nextButtons = 0;
    // Counted child by child, because findNode() would be satisfied with one button and hide a
    // second.
    for (engine::Node* child : scene->getUILayer()->getChildren()) {
        nextButtons += child->getName() == PBase::NEXT_BUTTON_NAME;
    }
    EXPECT_EQ(nextButtons, 1) << "Next once";
    EXPECT_EQ(photoFrameTag(), PhotoDialog::NO_FRAME) << "a new photo starts without frame";
}

TEST_F(P009Test, LeavingStopsEverySoundTheStudioPlayed) {
    ASSERT_NE(enter(), nullptr);
    choose(3);
    advance(2.0);
    // The Next button comes with the first photo, so one has to be taken before the scene can be
    // left.
    tapNode(cameraButton());
    advance(0.5);
    tapNode("close");
    advance(1.0);
    // Copied while the studio is alive; `scene` must not be used once the next scene has replaced
    // it.
    const std::vector<std::string> keys = scene->getSceneSounds();
    ASSERT_FALSE(keys.empty());
    tapNode("finishNextButton");
    ASSERT_NE(waitFor<P010>(), nullptr);
    for (const std::string& key : keys) {
        EXPECT_FALSE(Common::sound.isPlaying(key)) << key;
    }
}

TEST_F(P009Test, AStrippedLayoutLogsAndTheFirstPhotoStillFinishesOnce) {
    std::ifstream in(std::string(ASSET_PACK_DIR) + "/" + P009::LAYOUT_FILE);
    std::stringstream text;
    text << in.rdbuf();
    std::string layout = text.str();
    for (const char* name : {"\"chair\"", "\"nextBtn\"", "\"background_2\"", "\"hat_24\"", "\"baby\""}) {
        // Puts "gone" after the opening quote, "chair" becoming "gonechair", so the JSON stays
        // valid but the lookup by name fails. Should a name not be in the file, replace() throws
        // on npos and the test fails instead of stripping nothing.
        layout.replace(layout.find(name), std::string(name).size(), std::string(name).insert(1, "gone"));
    }
    writeResource(P009::LAYOUT_FILE, layout);
    ASSERT_NE(enter(), nullptr);
    EXPECT_EQ(scene->getBaby(), nullptr);
    RKSprite* before = scene->getCurrentBackground();
    choose(2);
    EXPECT_EQ(scene->getCurrentBackground(), before) << "a missing background changes nothing";
    // 20 s is longer than the longest idle wait of 15 s, so the idle timers run out with the baby
    // missing.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        scene->update(kFrame);
    }
    tapNode(cameraButton());
    advance(0.6);
    tapNode("close");
    advance(0.8);
    tapNode(cameraButton());
    advance(0.6);
    EXPECT_TRUE(scene->isFinished());
    int nextButtons = 0;
    for (engine::Node* child : scene->getUILayer()->getChildren()) {
        nextButtons += child->getName() == PBase::NEXT_BUTTON_NAME;
    }
    EXPECT_EQ(nextButtons, 1);
    int lines = 0;
    for (const std::string& line : logLines()) {
        lines += line.find("p009.json") != std::string::npos;
    }
    EXPECT_GE(lines, 3);
}

class P009ScriptTest : public SceneFixture {};

TEST_F(P009ScriptTest, TheGameEntersTheStudioTriesEveryBackgroundAndTakesTwoFramedPhotos) {
    seedProgress(10, 10);
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p009.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"p009_entered.png", "p009_beach.png", "p009_photo1.png", "p009_photo2.png"}) {
        // file_size() throws when a screenshot was not written, so a missing picture fails the
        // test as surely as a nearly empty one.
        EXPECT_GT(std::filesystem::file_size(std::filesystem::path(screenshotsDir()) / shot), 1000u) << shot;
    }
}

} // namespace
