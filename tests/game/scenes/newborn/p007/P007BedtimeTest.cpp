// The nursery's diaper change, quilt, light switch with its night lights, and the ending.
#include "tests/game/scenes/newborn/p007/P007Fixture.h"

#include "engine/storage/UserDefault.h"
#include "framework/nodes/KVModalDialog.h"
#include "framework/nodes/RKLayer.h"
#include "game/shell/ProgressKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Plays the second half of the nursery by touches on a stepped clock, then judges it by the
// scene's status flags, node positions, the open close-up and the stored progress. In a test that
// touches the scene, enterNursery comes first, and again after each restart, because the helpers
// work on the live scene. Flags such as QuiteOn, Sleep and DirtyDiaper are set directly where the
// gesture behind them is not being tried. The two star helpers likewise write straight into the
// tool records, so the ending can be reached without playing the tools.
class P007BedtimeTest : public P007Fixture {
protected:
    // Fills four records without telling the scene that a tool is finished; lightFifthStar does
    // that once for all of them.
    void lightFourStars() {
        const std::pair<const char*, const char*> stars[] = {
            {"tissue", "start_1"}, {"diaper", "start_2"}, {"nipple", "start_3"}, {"feeder", "start_4"}};
        for (const auto& [tool, star] : stars) {
            record(tool).setSucceedSprite(part(star));
        }
    }
    // The sprite goes in before the call, so oneSubGameFinish finds the fifth record already
    // filled.
    void lightFifthStar() {
        record("skin").setSucceedSprite(part("start_5"));
        scene->oneSubGameFinish();
    }
};

// The rows rely on the quilt's height: 40 must stay at or below a fifth of it and 100 must exceed
// a fifth, so it has to lie from 200 to just under 500. Seven tenths of that is less than 350,
// which is why a drag of 400 is sure to hit the upper stop. A drag of -200 shows the lower stop at
// rest.
TEST_F(P007BedtimeTest, TheQuiltStaysBetweenItsRestAndSevenTenthsUpAndCoversTheBabyAboveOneFifth) {
    ASSERT_NE(enterNursery(), nullptr);
    RKSprite* quilt = part("quiltOn");
    const float rest = quilt->getSavedPosition().y;
    const float height = quilt->getContentSize().height;
    struct Case {
        float dy;
        float expectedPull;
        bool covered;
    };
    const Case cases[] = {{400, 0.7f * height, true}, {100, 100, true}, {40, 40, false}, {-200, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        // Each row starts from rest with the flag cleared; otherwise the pull and cover of the row
        // before would be added to this one.
        quilt->setPosition(quilt->getSavedPosition());
        scene->removeModelStatus(P007::QuiteOn);
        dragQuiltBy(c.dy);
        EXPECT_NEAR(quilt->getPositionY() - rest, c.expectedPull, 0.5f);
        EXPECT_EQ(scene->hasStatus(P007::QuiteOn), c.covered);
        // The tools must be usable again after a drag, whether or not it covered the baby.
        EXPECT_TRUE(part("tissue")->isEnabled());
    }
}

// The first tap puts the scene to sleep and the one 0.2 s later must be ignored; had it counted,
// Sleep would be off again.
TEST_F(P007BedtimeTest, TheLightSwitchTogglesOnceAPressAndRunsTheNightLightsWhileOff) {
    ASSERT_NE(enterNursery(), nullptr);
    RKLayer* night = scene->getSceneJson()->getSubLayer("lightLayer");
    tapLight();
    advance(0.2);
    tapLight();
    EXPECT_TRUE(scene->hasStatus(P007::Sleep)) << "a second tap within 500 ms does nothing";
    EXPECT_TRUE(night->isVisible());
    EXPECT_FALSE(part("tissue")->isEnabled());
    // The switch has to stay enabled while the other tools are off, or the night could not be
    // ended.
    EXPECT_TRUE(part("light")->isEnabled());
    // Integer division drops the part row: 17 rows take 1360 of the 1363, and the last 3 give no
    // row.
    EXPECT_EQ(scene->getRowCount(), static_cast<int>(1363 / 80)) << "one row per whole row height";

    // The extremes start at the opposite ends, so the first sample replaces both.
    int lowest = 255, highest = 0, made = 0;
    std::vector<RKSprite*> seen;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        // A copy taken before the step, since the step changes the scene's list; a light missing
        // from the copy was made in this frame.
        const std::vector<RKSprite*> before = scene->getLights();
        step();
        lowest = std::min(lowest, scene->getLightOpacity());
        highest = std::max(highest, scene->getLightOpacity());
        for (RKSprite* light : scene->getLights()) {
            if (std::find(before.begin(), before.end(), light) == before.end()) {
                ++made;
                EXPECT_EQ(light->getOpacity(), scene->getLightOpacity()) << "a new light joins the pulse";
            }
        }
    }
    EXPECT_GT(made, 10);
    // The pulse must touch both of its bounds exactly within the 480 frames, not just stay between
    // them.
    EXPECT_EQ(lowest, 50);
    EXPECT_EQ(highest, 255);
    for (RKSprite* light : scene->getLights()) {
        EXPECT_EQ(light->getUserTag(), 1.0f) << "an arrived light is gone by the next update";
    }

    // Far more than 500 ms have passed since the last accepted tap, so this one counts and must
    // clear the lights as well as the flag.
    tapLight();
    EXPECT_FALSE(scene->hasStatus(P007::Sleep));
    EXPECT_FALSE(night->isVisible());
    EXPECT_TRUE(scene->getLights().empty());
    EXPECT_TRUE(part("tissue")->isEnabled());
}

TEST_F(P007BedtimeTest, TheDiaperGetsDirtyAfterThirtySecondsOfRunningCountdown) {
    ASSERT_NE(enterNursery(), nullptr);
    // Starts the countdown afresh at 30, so the time spent on entering is not part of the sums
    // below.
    scene->resetUpdateDiaper();
    // 20 s leave 10. The two pauses of 3 s each must take nothing; had they counted, only 4 would
    // be left.
    advance(20);
    scene->addOneModelStatus(P007::QuiteOn);
    advance(3);
    scene->removeModelStatus(P007::QuiteOn);
    scene->addOneModelStatus(P007::Sleep);
    advance(3);
    scene->removeModelStatus(P007::Sleep);
    EXPECT_NEAR(scene->getDirtyDiaperTime(), 10.0f, 0.05f) << "the countdown rests under the quilt and in sleep";
    // 9.8 s leave about 0.2, so the flag must still be off; the next 0.4 s carry the countdown
    // past zero.
    advance(9.8);
    EXPECT_FALSE(scene->hasStatus(P007::DirtyDiaper));
    advance(0.4);
    EXPECT_TRUE(scene->hasStatus(P007::DirtyDiaper));
    scene->afterDrinkMilkUpSetDirtyTime();
    EXPECT_LE(scene->getDirtyDiaperTime(), 5.0f);
}

TEST_F(P007BedtimeTest, PullingTheFourTabsChangesTheDiaperAndLightsItsStarOnce) {
    ASSERT_NE(enterNursery(), nullptr);
    // Covers the baby first, so the drop has to put the quilt back and clear QuiteOn before the
    // close-up opens.
    dragQuiltBy(100);
    scene->addOneModelStatus(P007::DirtyDiaper);
    dropDiaperOnTheBaby();
    EXPECT_NEAR(part("quiltOn")->getPositionY(), part("quiltOn")->getSavedPosition().y, 0.5f) << "the quilt first";
    EXPECT_FALSE(scene->hasStatus(P007::QuiteOn));
    ASSERT_TRUE(scene->frameDialog);
    advance(0.6);

    // Tab 1 opens on a negative pull: 60 goes the wrong way, and -30 goes the right way but not
    // far enough. -60 opens it further down.
    pullTab(1, 60);
    pullTab(1, -30);
    EXPECT_TRUE(findNode("c001_002")) << "the wrong way and too short leave the tab closed";
    // Odd tabs take a negative pull and even ones a positive. The order 3, 2, 4, 1 shows that they
    // need not be opened in sequence.
    pullTab(3, -60);
    pullTab(2, 60);
    pullTab(4, 60);
    pullTab(1, -60);
    EXPECT_EQ(findNode("c001_002"), nullptr);
    // 1.4 s and then 1.6 s after the last tab lie on either side of the 1.5 s hold.
    advance(1.4);
    EXPECT_TRUE(scene->frameDialog) << "the close-up stays 1.5 s after the last tab";
    advance(0.2);
    EXPECT_FALSE(scene->frameDialog);
    EXPECT_TRUE(scene->hasStatus(P007::DirtyDiaper)) << "until the change is over";
    advance(3.6);
    EXPECT_FALSE(scene->hasStatus(P007::DirtyDiaper));
    EXPECT_TRUE(starLit("start_2"));
    // The countdown starts again when the change ends, within the 3.6 s just waited; the tolerance
    // allows for the short time it has already run.
    EXPECT_NEAR(scene->getDirtyDiaperTime(), 30.0f, 0.5f);
    EXPECT_TRUE(part("diaper")->isVisible());
    EXPECT_TRUE(part("tissue")->isEnabled());

    scene->addOneModelStatus(P007::DirtyDiaper);
    dropDiaperOnTheBaby();
    ASSERT_TRUE(scene->frameDialog);
    advance(0.6);
    // The star serves only as a point outside the panel. No tab was opened, so the diaper must
    // stay dirty and the tool go back to its place.
    tapNode(part("start_3"));
    advance(1.0);
    EXPECT_FALSE(scene->frameDialog) << "a tap outside the panel closes it early";
    EXPECT_TRUE(scene->hasStatus(P007::DirtyDiaper));
    EXPECT_LT(centreOf(part("diaper")).distance(part("diaper")->getSavedPosition()), 0.5f);
    EXPECT_TRUE(part("diaper")->isVisible());
    EXPECT_TRUE(part("tissue")->isEnabled());
}

// A hint hand is expected only for what is still undone when the fifth star lights. With the quilt
// already up only the light's hand shows, and with both done neither does.
TEST_F(P007BedtimeTest, TheNextButtonShowsOnceWhicheverOrderTheStarsQuiltAndLightTake) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        bool quiltHint;
        bool lightHint;
    };
    const Case cases[] = {
        {"star, quilt, light", {"star", "quilt", "light"}, true, true},
        {"quilt, star, light", {"quilt", "star", "light"}, false, true},
        {"quilt, light, star", {"quilt", "light", "star"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh run for each row, since the button, the hands and the filled records would
        // otherwise carry over.
        restart();
        ASSERT_NE(enterNursery(), nullptr);
        lightFourStars();
        for (const std::string& step : c.steps) {
            if (step == "star") {
                lightFifthStar();
            } else if (step == "quilt") {
                dragQuiltBy(150);
            } else {
                tapLight();
            }
            // Longer than the switch's 500 ms lock, so a light tap in the next step or below is
            // not swallowed.
            advance(0.6);
        }
        EXPECT_EQ(scene->getQuiltHintHand() != nullptr, c.quiltHint);
        EXPECT_EQ(scene->getLightHintHand() != nullptr, c.lightHint);
        ASSERT_NE(scene->getNextButton(), nullptr);
        // Wakes the baby and puts it to sleep again, which meets the ending's conditions a second
        // time; the button must not be added twice.
        tapLight();
        advance(0.6);
        tapLight();
        advance(0.6);
        const auto& children = scene->getUILayer()->getChildren();
        EXPECT_EQ(std::count_if(children.begin(), children.end(),
                                [](engine::Node* n) { return n->getName() == PBase::NEXT_BUTTON_NAME; }),
                  1);
        // Read after the extra taps, so a second ending that moved the progress on again would
        // show here.
        EXPECT_EQ(storedInt(ProgressKeys::SCENE_NO), 8);
        EXPECT_EQ(storedInt(ProgressKeys::LIGHT_SCENE_COUNT), 8);
        EXPECT_TRUE(storedBool(ProgressKeys::IS_WIN_ENTER_MAIN));
    }
}

TEST_F(P007BedtimeTest, AnIncompleteOrMissingCloseUpIsLoggedAndTheDiaperGoesBack) {
    struct Case {
        const char* name;
        const char* layout;
        const char* logged;
    };
    // A readable layout that holds a single tab, c001_002, so the close-up can open but cannot be
    // completed.
    const std::string threeTabs =
        std::string(R"({"Name":"p007_milk","Content":{"Content":{"ObjectData":{"Name":"p007_milk","Size":{"X":768,"Y":1363},)") +
        R"("AnchorPoint":{"ScaleX":0,"ScaleY":0},"Position":{"X":0,"Y":0},"Children":[)" +
        R"({"Name":"c001_002","Size":{"X":100,"Y":80},"AnchorPoint":{"ScaleX":0.5,"ScaleY":0.5},"Position":{"X":260,"Y":850},)" +
        R"("FileData":{"Type":"Normal","Path":"game/P007/diaper/diaperOFF_Clean.png","Plist":""},"ctype":"SpriteObjectData"}],)" +
        R"("ctype":"LayerObjectData"}}}})";
    // The rows keep bare pointers into threeTabs, which therefore has to outlive them.
    const Case cases[] = {{"tabs missing", threeTabs.c_str(), "incomplete"}, {"unreadable", "{", "cannot show"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The diaper's close-up is built from p007_milk.json, despite the name. It is replaced
        // before entry, so the broken layout is met whether it is read then or on opening.
        writeResource("game/json/p007_milk.json", c.layout);
        ASSERT_NE(enterNursery(), nullptr);
        scene->addOneModelStatus(P007::DirtyDiaper);
        dropDiaperOnTheBaby();
        advance(0.6);
        const bool logged = std::any_of(logLines().begin(), logLines().end(),
                                        [&](const std::string& line) { return line.find(c.logged) != std::string::npos; });
        EXPECT_TRUE(logged);
        if (scene->frameDialog) {
            pullTab(1, -60);
            // Longer than the 1.5 s after which a completed close-up goes away, so one still open
            // has not counted as complete.
            advance(2);
            EXPECT_TRUE(scene->frameDialog) << "without all four tabs it never completes";
            scene->frameDialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
            advance(1);
        }
        // Both failures must end alike: no change made, the diaper back in view and the tools
        // enabled.
        EXPECT_TRUE(scene->hasStatus(P007::DirtyDiaper));
        EXPECT_TRUE(part("diaper")->isVisible());
        EXPECT_TRUE(part("tissue")->isEnabled());
    }
}

// Runs the game on a script instead of driving the fixture's scene, so only the exit status, the
// output and the screenshots on disk can be checked.
TEST_F(P007BedtimeTest, AScriptedPlayerChangesTheDiaperAndPutsTheBabyToBed) {
    seedProgress(7, 7);
    const ScriptOutcome outcome = runGameScript(std::string(SCRIPTS_DIR) + "/p007_bedtime.txt", "--size 270x480");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const char* shot : {"p007_dialog.png", "p007_night.png"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(screenshotsDir()) / shot)) << shot;
    }
}

} // namespace
