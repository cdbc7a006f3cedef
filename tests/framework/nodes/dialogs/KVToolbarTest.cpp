/*
 * Checks how a toolbar passes on button clicks and how the back key picks a button to press. A
 * touch goes through the button to the callback with its event; a back-key press goes to the front
 * bar that can use it, which presses one button without an event and runs its back-key function.
 * The time of the last accepted press is shared by the bars, so tests either advance the clock
 * past 800 ms or reset the key state between presses. The last test follows the music button
 * through the two mute switches.
 */
#include "framework/nodes/KVToolbar.h"

#include "framework/nodes/RKButton.h"
#include "tests/framework/nodes/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <initializer_list>

namespace dialogs_test {
namespace {

class KVToolbarTest : public DialogFixture {
protected:
    KVToolbar* addBar(int zOrder = 0) {
        KVToolbar* bar = KVToolbar::create(recorder());
        scene->addChild(bar, zOrder);
        return bar;
    }
};

TEST_F(KVToolbarTest, AClickedButtonReachesTheCallbackWithItsEvent) {
    KVToolbar* bar = addBar();
    RKButton* button = bar->addButton("img/btn.png", 100, 200, 7, 1.5f, nullptr, nullptr, 3, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(bar->getButtonByTag(7), button);
    EXPECT_EQ(button->getPosition(), Vec2(100, 200));
    EXPECT_FLOAT_EQ(button->getScale(), 1.5f);
    EXPECT_EQ(button->getLocalZOrder(), 3);
    EXPECT_TRUE(button->isTouchSwallowsTouches());

    tap(1, {100, 200});
    EXPECT_EQ(clicks, (std::vector<Click>{{7, true}}));
}

TEST_F(KVToolbarTest, AButtonWhoseImageCannotLoadIsNotAdded) {
    KVToolbar* bar = addBar();
    EXPECT_EQ(bar->addButton("img/missing.png", 0, 0, 9), nullptr);
    EXPECT_EQ(bar->getChildByTag(9), nullptr);
    // The failed load is logged exactly once.
    EXPECT_EQ(std::count_if(logLines().begin(), logLines().end(),
                            [](const std::string& line) { return line.starts_with("RKUtils: addButton"); }),
              1);
    EXPECT_EQ(bar->getButtonByTag(12345), nullptr);
}

TEST_F(KVToolbarTest, TheBackKeyPressesTheCloseThenTheHomeThenTheSecondChoiceButton) {
    struct Case {
        std::initializer_list<int> tags;
        int pressed;
    };
    // The button is chosen by its tag, not by the order of adding: 3104 is added first in each
    // case but is pressed only when neither 3103 nor 3105 is there.
    for (const Case& c : {Case{{3104, 3105, 3103}, 3103}, Case{{3104, 3105}, 3105}, Case{{3104, 42}, 3104}}) {
        // Without the reset, the press of the next case would fall within 800 ms of the last one
        // and be ignored.
        KVToolbar::resetKeyState();
        clicks.clear();
        KVToolbar* bar = addBar();
        float x = 50;
        for (int tag : c.tags) {
            bar->addButton("img/btn.png", x += 60, 300, tag);
        }
        pressBack();
        EXPECT_EQ(clicks, (std::vector<Click>{{c.pressed, false}})) << "pressed " << c.pressed;
        bar->removeFromParent();
    }
}

TEST_F(KVToolbarTest, OnePressActsOnceWithin800Milliseconds) {
    KVToolbar* bar = addBar();
    bar->addButton("img/btn.png", 100, 100, KVToolbar::TAG_CLOSE_BUTTON);
    int backFunctionRuns = 0;
    bar->setOnBackKey([&] { ++backFunctionRuns; });

    // Presses at 0, 500, 800 and 900 ms: the first and the last act. The ignored ones do not start
    // the wait again, or the press at 900 ms would be too soon after the one at 800.
    pressBack();
    advance(0.5);
    pressBack();
    advance(0.3); // 800 ms after the first press: still too soon
    pressBack();
    advance(0.1); // 900 ms after the first
    pressBack();
    EXPECT_EQ(clicks, (std::vector<Click>{{3103, false}, {3103, false}}));
    EXPECT_EQ(backFunctionRuns, 2);
}

TEST_F(KVToolbarTest, TheFrontBarTakesThePressAndAnIdleBarLeavesItToTheOnesBehind) {
    KVToolbar* behind = addBar(1);
    behind->addButton("img/btn.png", 100, 100, KVToolbar::TAG_CLOSE_BUTTON);
    int frontRuns = 0;
    KVToolbar* front = KVToolbar::createBackKey([&] { ++frontRuns; });
    scene->addChild(front, 5);
    // Although this bar is in front of the others, it has nothing to do with a press and must not
    // use it up.
    KVToolbar* idle = KVToolbar::create(nullptr); // no buttons, no back-key function
    scene->addChild(idle, 10);

    pressBack();
    EXPECT_EQ(frontRuns, 1);
    EXPECT_TRUE(clicks.empty());

    // A hidden bar hears nothing; the press goes on to the bar behind it.
    front->setVisible(false);
    advance(1.0);
    pressBack();
    EXPECT_EQ(frontRuns, 1);
    EXPECT_EQ(clicks, (std::vector<Click>{{3103, false}}));

    // Switched off for every bar.
    KVToolbar::setBackKeyEnabled(false);
    advance(1.0);
    pressBack();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(KVToolbarTest, AHiddenOrDisabledTargetIsNotPressedButThePressIsSpent) {
    KVToolbar* bar = addBar();
    RKButton* close = bar->addButton("img/btn.png", 100, 100, KVToolbar::TAG_CLOSE_BUTTON);
    int backFunctionRuns = 0;
    bar->setOnBackKey([&] { ++backFunctionRuns; });

    close->setVisible(false);
    pressBack();
    EXPECT_TRUE(clicks.empty());
    // The function runs even though no button was pressed, so it cannot be taken as a sign that
    // one was.
    EXPECT_EQ(backFunctionRuns, 1);

    bar->setInvisibleBackKey(true);
    advance(1.0);
    // The button is still hidden, but it may now be pressed.
    pressBack();
    EXPECT_EQ(clicks, (std::vector<Click>{{3103, false}}));

    // Disabling wins over the permission to press hidden buttons. The function still runs, for the
    // third time.
    close->setEnabled(false);
    advance(1.0);
    pressBack();
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(backFunctionRuns, 3);
}

TEST_F(KVToolbarTest, TheMusicButtonFlipsBothSwitchesAndShowsTheMatchingImage) {
    // The switches are set before the bar enters the scene, because entering picks the image from
    // them.
    RKUtils::setIsBGMusicMute(false);
    RKUtils::setIsEffectMute(false);
    KVToolbar* bar = KVToolbar::create(recorder());
    RKButton* music = bar->addButton("img/btn.png", 200, 200, KVToolbar::TAG_MUSIC_BUTTON);
    scene->addChild(bar); // entering shows the image of the stored switch
    EXPECT_EQ(music->getSpriteFileName(), KVToolbar::DEFAULT_MUSIC_ON_FILE);

    tap(1, {200, 200});
    EXPECT_TRUE(RKUtils::getIsBGMusicMute());
    EXPECT_TRUE(RKUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), KVToolbar::DEFAULT_MUSIC_OFF_FILE);
    EXPECT_EQ(clicks, (std::vector<Click>{{3102, true}}));

    bar->setMusicButtonFile("img/music_on.png", "img/music_off.png");
    // Applies the new file names to the button; music is still muted, so the off image appears.
    bar->musicButtonStatus();
    EXPECT_EQ(music->getSpriteFileName(), "img/music_off.png");
    bar->onMenuButtonClick(music, nullptr); // a simulated click has no event
    EXPECT_FALSE(RKUtils::getIsBGMusicMute());
    EXPECT_FALSE(RKUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), "img/music_on.png");
}

} // namespace
} // namespace dialogs_test
