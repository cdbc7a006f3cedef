/*
 * Drives buttons with simulated touches and stepped time, and checks their scale, clicks, sounds
 * and title label. Tests add buttons through one helper, which sets the animation types and counts
 * clicks in the fixture, then alternate touches with time steps and read the scale. The measure
 * for the animations is the saved scale, taken when the button enters the scene: press, bounce and
 * idle animations multiply it and come back to it. Class-wide defaults are reset before each test
 * because they outlive any one button.
 */
#include "framework/nodes/RKButton.h"

#include "engine/audio/AudioEngine.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKUtils.h"
#include "WidgetFixture.h"
#include "tests/support/WavFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace widgets_test;
using engine::Size;
using engine::Vec2;

namespace {

// A 100 x 60 button centred on (200, 200), made after the class defaults are back to theirs.
class RKButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        // SDL reads the variable when it opens audio, so it has to be set before anything plays;
        // the dummy driver needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        WidgetFixture::SetUp();
        RKUtils::reset();
        RKButton::setDefaultClickAniType(RKButton::CLICK_ANI_NONE);
        RKButton::setDefaultNormalAniType(RKButton::NORMAL_ANI_NONE);
        RKButton::setDefaultClickSoundName("");
    }

    // The scale is set before addChild because entering the scene is what saves it; the animation
    // types are set explicitly, whatever the class defaults.
    RKButton* addButton(float scale = 1, RKButton::ClickAniType click = RKButton::CLICK_ANI_NONE,
                        RKButton::NormalAniType idle = RKButton::NORMAL_ANI_NONE) {
        RKButton* button = RKButton::create("img/btn.png");
        button->setContentSize(Size(100, 60));
        button->setPosition(200, 200);
        button->setScale(scale);
        button->setClickAniType(click);
        button->setNormalAniType(idle);
        button->setOnClick([this](engine::Node*, RKTouchEvent*) { ++clicks; });
        scene->addChild(button);
        return button;
    }

    // A silent mono 8-bit WAV of a tenth of a second.
    void writeSound(const std::string& relativePath) {
        // 44100 / 10 = 4410 samples of one byte; 8-bit WAV samples are unsigned, so silence is the
        // midpoint 0x80, not 0.
        writeResource(relativePath, engine::test::WavFile(1, 8, 44100).bytes(std::string(4410, '\x80')));
    }

    static void expectScale(const engine::Node* node, float x, float y, const char* when) {
        EXPECT_NEAR(node->getScaleX(), x, 1e-3) << when;
        EXPECT_NEAR(node->getScaleY(), y, 1e-3) << when;
    }

    int clicks = 0;
};

} // namespace

TEST_F(RKButtonTest, ABounceButtonDropsClicksWhileItBouncesAndPlaysItsSound) {
    writeSound("sound/pop.wav");
    RKUtils::addEffect("sound/pop.wav");
    RKButton* button = addButton(2, RKButton::CLICK_ANI_SCALE);
    button->setClickSoundName("pop");
    // Audio ids are handed out in order: a probe before and after tells how many sounds started.
    auto soundsDuring = [](const std::function<void()>& what) {
        // If the first probe gets id n and one sound starts, the second probe gets n + 2, and n +
        // 2 - n - 1 = 1.
        const int before = RKUtils::playEffect("pop", false, 1.0f);
        what();
        return RKUtils::playEffect("pop", false, 1.0f) - before - 1;
    };

    EXPECT_EQ(soundsDuring([&] { tap(1, {200, 200}); }), 1);
    EXPECT_EQ(clicks, 1);
    step(6);
    expectScale(button, 2.4f, 2.4f, "1.2 times the saved scale");
    EXPECT_EQ(soundsDuring([&] { tap(1, {200, 200}); }), 0);
    EXPECT_EQ(clicks, 1) << "dropped during the bounce";
    advance(0.6);
    expectScale(button, 2, 2, "back");
    EXPECT_EQ(soundsDuring([&] { tap(1, {200, 200}); }), 1);
    EXPECT_EQ(clicks, 2);

    button->setClickSoundName("");
    // Lets the bounce of the tap above finish. Without this wait the next tap would be dropped and
    // the silence would prove nothing about the name.
    advance(0.6);
    EXPECT_EQ(soundsDuring([&] { tap(1, {200, 200}); }), 0) << "no name, no sound";
    EXPECT_EQ(clicks, 3);
}

TEST_F(RKButtonTest, APressButtonSquashesFollowsTheFingerAndNeverMoves) {
    RKButton* button = addButton(1, RKButton::CLICK_ANI_PRESS);
    EXPECT_TRUE(button->isMoveAble());
    int willMove = 0, moving = 0;
    // Allows every move, so the unchanged position checked at the end cannot come from a refusal
    // here.
    button->setOnWillMoveTo([&](engine::Node*, RKTouchEvent*) {
        ++willMove;
        return true;
    });
    button->setOnMoving([&](engine::Node*, RKTouchEvent*) { ++moving; });

    touchBegan(1, {200, 200});
    step(6);
    expectScale(button, 1.1f, 0.8f, "pressed");
    // The button covers 150..250 by 170..230, so (400, 400) is off it and the press lets go; (205,
    // 205) is on it again.
    touchMoved(1, {400, 400});
    step(6);
    expectScale(button, 1.2f, 1.2f, "first step of the bounce back");
    touchMoved(1, {205, 205});
    step(6);
    expectScale(button, 1.1f, 0.8f, "pressed again");
    touchEnded(1, {205, 205});
    advance(0.6);
    expectScale(button, 1, 1, "released");
    EXPECT_EQ(button->getPosition(), Vec2(200, 200));
    EXPECT_EQ(willMove, 2);
    EXPECT_EQ(moving, 0);
    // The finger ends close to where it began, but the trip to (400, 400) has already ruled out a
    // click.
    EXPECT_EQ(clicks, 0) << "the finger went beyond the click tolerance";
}

TEST_F(RKButtonTest, ARefusedOrCancelledPressGoesBackToTheSavedScale) {
    RKButton* button = addButton(1.5f, RKButton::CLICK_ANI_PRESS);
    struct Case {
        const char* what;
        std::function<bool(engine::Node*, RKTouchEvent*)> touchAble;
    };
    // Either way the press must not begin: the scale is checked at once and again ten steps later,
    // in case an animation starts late.
    const Case refusals[] = {
        {"refused", [](engine::Node*, RKTouchEvent*) { return false; }},
        {"cancelled while asked", [button](engine::Node*, RKTouchEvent* event) {
             button->cancelThisTouch(event->touch);
             return true;
         }},
    };
    for (const Case& c : refusals) {
        button->setOnTouchAble(c.touchAble);
        touchBegan(1, {200, 200});
        expectScale(button, 1.5f, 1.5f, c.what);
        step(10);
        expectScale(button, 1.5f, 1.5f, c.what);
        touchEnded(1, {200, 200});
    }

    button->setOnTouchAble(nullptr);
    touchBegan(1, {200, 200});
    step(3);
    // Null names no particular touch and still ends the press under way. One step later the scale
    // must already be the saved one.
    button->cancelThisTouch(nullptr);
    step(1);
    expectScale(button, 1.5f, 1.5f, "cancelled by program during the press");
    step(10);
    expectScale(button, 1.5f, 1.5f, "and it stays");
}

TEST_F(RKButtonTest, IdleAnimationsScaleAroundTheScaleSavedOnEntrance) {
    struct Case {
        RKButton::NormalAniType type;
        double at;
        float x, y;
    };
    // Expected scales are the saved 2 times a factor: the pulse shrinks to 0.8 (1.6), the breath
    // narrows x to 0.95 (1.9) and later y, and the bounce is at 1.2 (2.4) at 5.1.
    const Case cases[] = {
        {RKButton::NORMAL_ANI_NONE, 1.0, 2, 2},      {RKButton::NORMAL_ANI_PULSE, 1.0, 1.6f, 1.6f},
        {RKButton::NORMAL_ANI_PULSE, 2.0, 2, 2},     {RKButton::NORMAL_ANI_BREATH, 1.0, 1.9f, 2},
        {RKButton::NORMAL_ANI_BREATH, 2.0, 2, 1.9f}, {RKButton::NORMAL_ANI_BOUNCE, 5.1, 2.4f, 2.4f},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        RKButton* button = addButton(2, RKButton::CLICK_ANI_NONE, c.type);
        EXPECT_EQ(button->getSavedScale(), 2);
        advance(c.at);
        expectScale(button, c.x, c.y, ("type " + std::to_string(c.type)).c_str());
    }

    // Moving to another parent mid-animation (its actions kept) does not save the animated scale.
    scene->removeAllChildren();
    RKButton* button = addButton(2, RKButton::CLICK_ANI_NONE, RKButton::NORMAL_ANI_PULSE);
    advance(0.5);
    // The scene's reference goes with the removal; this one keeps the button alive until it is
    // added again.
    engine::RefPtr<RKButton> keep(button);
    button->removeFromParentAndCleanup(false);
    scene->addChild(button);
    // Mid-pulse the live scale is below 2; saving that on re-entry would shift the later
    // animations down.
    EXPECT_EQ(button->getSavedScale(), 2);
    advance(1.0);
    EXPECT_LT(button->getScale(), 1.9f) << "the pulse goes on around 2";

    RKButton* offStage = RKButton::create("img/btn.png");
    offStage->setScale(3);
    EXPECT_EQ(offStage->getSavedScale(), 1) << "saved only when its entrance has finished";
}

TEST_F(RKButtonTest, TheTitleSitsInTheMiddleAboveTheImage) {
    RKButton* button = addButton();
    EXPECT_EQ(button->getTitleControl(), nullptr);
    button->setTitle("OK");
    engine::Label* label = button->getTitleControl();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getParent(), button->getProtectedNode());
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getPosition(), Vec2(50, 30));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "OK");

    // A null title hides the label but keeps it, so the styled call below finds one and does not
    // apply its text.
    button->setTitle(nullptr);
    EXPECT_FALSE(label->isVisible());
    button->setTitle("Other", engine::Label::kSystemFontFile, 30, {255, 0, 0});
    EXPECT_EQ(button->getTitleControl(), label);
    EXPECT_EQ(label->getString(), "") << "a label exists: nothing changes";

    // A fresh button has no label yet, so here the font size and colour do take effect.
    RKButton* styled = addButton();
    styled->setTitle("Go", engine::Label::kSystemFontFile, 24, {255, 0, 0});
    ASSERT_TRUE(styled->getTitleControl());
    EXPECT_TRUE(styled->getTitleControl()->isVisible());
    EXPECT_EQ(styled->getTitleControl()->getTextColor(), Color4B(255, 0, 0, 255));
    styled->setTitleFontSize(32);
    EXPECT_EQ(styled->getTitleControl()->getTTFConfig().fontSize, 32);
    styled->setTitleColor({1, 2, 3});
    EXPECT_EQ(styled->getTitleControl()->getColor(), engine::Color3B(1, 2, 3));
}
