/*
 * Drives a modal dialog through showing, closing, outside taps and the back key on a running
 * scene, moving time forward by hand. The fixture puts a large clickable sprite under the dialogs,
 * so a touch that gets past one is counted in behindClicks. addDialog counts the shown and close
 * callbacks of all dialogs in a test together, and addCloseButton records button clicks with their
 * tag. The time steps follow the animation lengths, so the order of advance, step and check
 * matters throughout.
 */
#include "framework/nodes/KVModalDialog.h"

#include "engine/nodes/LayerColor.h"
#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "tests/framework/nodes/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

namespace dialogs_test {
namespace {

constexpr Vec2 kCentre{384, 681};
// Inside the window, outside the 100 x 60 content at the centre.
constexpr Vec2 kOutside{100, 100};

// Exposes the mask for the tests.
class TestDialog : public KVModalDialog {
public:
    // A dialog whose init fails is deleted here at once; one that succeeds goes to the autorelease
    // pool, so a caller who needs it beyond its removal must hold a reference.
    static TestDialog* create(RKBase* content, bool autoRemove) {
        auto* dialog = new TestDialog();
        if (!dialog->init(content, autoRemove)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }
    using KVModalDialog::getMaskLayer;
};

class KVModalDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // A clickable node of the scene under the dialog, as large as the window.
        behind = RKSprite::create("img/big.png");
        // The 100 x 60 image becomes 2000 x 1200 and spans y 81 to 1281. Test points that should
        // reach it must lie in that range, as kOutside with y = 100 does.
        behind->setScale(20);
        behind->setPosition(kCentre);
        behind->setOnClick([this](engine::Node*, RKTouchEvent*) { ++behindClicks; });
        scene->addChild(behind, 0);
    }

    // A 100 x 60 content at the window's centre with the given scale.
    RKSprite* makeContent(float scale = 2.0f) {
        RKSprite* content = RKSprite::create("img/big.png");
        content->setPosition(kCentre);
        content->setScale(scale);
        return content;
    }

    TestDialog* addDialog(RKBase* content, bool autoRemove = true, int zOrder = 10) {
        TestDialog* dialog = TestDialog::create(content, autoRemove);
        // The counters belong to the fixture, so tests with several dialogs or cases see sums
        // unless they reset them.
        dialog->setOnDialogShown([this](KVModalDialog*) { ++shownCalls; });
        dialog->setOnDialogClose([this](KVModalDialog*) { ++closeCalls; });
        scene->addChild(dialog, zOrder);
        return dialog;
    }

    // A close button (tag 3103 unless given) inside the content, recording its clicks.
    RKButton* addCloseButton(RKSprite* content, int tag = KVModalDialog::CLOSE_BUTTON_TAG) {
        RKButton* button = RKButton::create("img/btn.png");
        // The middle of the 100 x 60 content, in the content's own units, so its scale does not
        // matter.
        button->setPosition(50, 30);
        button->setTag(tag);
        button->setOnClick(recorder());
        content->addChild(button);
        return button;
    }

    RKSprite* behind = nullptr;
    int behindClicks = 0;
    int shownCalls = 0;
    int closeCalls = 0;
};

TEST_F(KVModalDialogTest, ANullContentMakesNoDialog) { EXPECT_EQ(KVModalDialog::create(nullptr, true), nullptr); }

TEST_F(KVModalDialogTest, ACreatedDialogIsHiddenWithItsContentDisabledAndTakesNoTouch) {
    RKSprite* content = makeContent();
    TestDialog* dialog = addDialog(content);
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_EQ(dialog->getContentNode(), content);
    EXPECT_EQ(content->getParent(), dialog);
    EXPECT_EQ(content->getLocalZOrder(), KVModalDialog::CONTENT_Z_ORDER);
    EXPECT_FALSE(content->isEnabled());
    tap(1, kOutside);
    // Until show is called the dialog lets touches through, although it is already in the scene.
    EXPECT_EQ(behindClicks, 1);
}

TEST_F(KVModalDialogTest, ThePopShowsTheContentFromHalfItsScaleThroughOvershoots) {
    RKSprite* content = makeContent(2.0f);
    TestDialog* dialog = addDialog(content);
    dialog->show(KVModalDialogAnimationType::Pop);
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_FALSE(dialog->isShown());
    EXPECT_TRUE(content->isEnabled());
    // For a saved scale of 2 the pop runs 1.0, then 2.4 at 0.2 s, 1.6 at 0.3 s and 2.0 at 0.4 s,
    // which is 0.5, 1.2, 0.8 and 1 times the saved value. isShowing holds from the start, isShown
    // from the end of the animation.
    EXPECT_FLOAT_EQ(content->getScale(), 1.0f);

    advance(0.2);
    EXPECT_NEAR(content->getScale(), 2.4f, 1e-3);
    EXPECT_TRUE(content->isVisible());
    advance(0.1);
    EXPECT_NEAR(content->getScale(), 1.6f, 1e-3);
    EXPECT_FALSE(dialog->isShown());
    advance(0.1);
    step();
    EXPECT_FLOAT_EQ(content->getScale(), 2.0f);
    EXPECT_EQ(content->getOpacity(), 255);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(shownCalls, 1);

    // The mask reaches its opacity after its duration.
    advance(0.1);
    EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), KVModalDialog::DEFAULT_MASK_OPACITY);
    dialog->show(1); // visible: nothing
    EXPECT_EQ(shownCalls, 1);
}

TEST_F(KVModalDialogTest, TheEaseBackShowEndsOnTheSavedScaleAndOtherTypesNeverFinish) {
    RKSprite* content = makeContent(1.5f);
    TestDialog* dialog = addDialog(content);
    dialog->setMaskOpacity(90);
    dialog->setMaskDuration(0.25f);
    dialog->show(KVModalDialogAnimationType::EaseBack);
    advance(0.25);
    EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 90);
    EXPECT_GT(content->getScale(), 1.5f); // the overshoot
    advance(0.25);
    step();
    EXPECT_FLOAT_EQ(content->getScale(), 1.5f);
    EXPECT_TRUE(dialog->isShown());

    RKSprite* other = makeContent(1.5f);
    TestDialog* unknown = addDialog(other, true, 20);
    unknown->show(7);
    advance(1.0);
    EXPECT_TRUE(unknown->isShowing());
    EXPECT_FALSE(unknown->isShown());
    EXPECT_FALSE(other->isVisible());
    // An unknown type still halves the scale, 1.5 to 0.75, and hides the content, but no animation
    // follows to undo either.
    EXPECT_FLOAT_EQ(other->getScale(), 0.75f);
}

TEST_F(KVModalDialogTest, CloseRunsTheCallbackAtOnceHidesAfter600AndRemovesAfter700Milliseconds) {
    struct Case {
        int showType;
        float scaleAfterClose; // content scale once the close animation has ended
    };
    // Both contents start at scale 2, so type 1 shrinks them to a tenth and type 2 to a quarter.
    for (const Case& c : {Case{1, 0.2f}, Case{2, 0.5f}}) {
        closeCalls = 0;
        RKSprite* content = makeContent(2.0f);
        TestDialog* dialog = addDialog(content);
        // The dialog removes itself from the scene at the end; this reference lets its parent be
        // read after that.
        engine::RefPtr<TestDialog> keep(dialog);
        dialog->show(c.showType);
        advance(1.0);

        dialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
        EXPECT_EQ(closeCalls, 1);
        EXPECT_FALSE(content->isEnabled());
        dialog->close(c.showType); // under way: nothing
        EXPECT_EQ(closeCalls, 1);

        // The checks fall at 0.55, 0.60 and 0.70 s after closing. The content is gone at the
        // first, the dialog counts as hidden at the second while still in the scene, and it leaves
        // the scene at the third.
        advance(0.55);
        EXPECT_TRUE(dialog->isShowing()) << c.showType;
        EXPECT_NEAR(content->getScale(), c.scaleAfterClose, 1e-3) << c.showType;
        EXPECT_FALSE(content->isVisible()) << c.showType;
        advance(0.05);
        EXPECT_FALSE(dialog->isShowing()) << c.showType;
        EXPECT_EQ(dialog->getMaskLayer()->getOpacity(), 0) << c.showType;
        EXPECT_EQ(dialog->getParent(), scene) << c.showType;
        advance(0.1);
        EXPECT_EQ(dialog->getParent(), nullptr) << c.showType;
    }
}

TEST_F(KVModalDialogTest, AKeptDialogCanBeShownAgainAfterClosing) {
    RKSprite* content = makeContent();
    TestDialog* dialog = addDialog(content, false);
    dialog->show(2);
    advance(1.0);
    dialog->close(-1);
    advance(1.0);
    EXPECT_EQ(dialog->getParent(), scene);
    dialog->show(1);
    advance(0.5);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_TRUE(content->isEnabled());
    // Closing shrank the content, so the second show must work from the saved scale and not from
    // the one it finds.
    EXPECT_FLOAT_EQ(content->getScale(), 2.0f);
    EXPECT_EQ(shownCalls, 2);
}

TEST_F(KVModalDialogTest, TheMaskCoversTheWindowWhereverTheDialogIsPlaced) {
    TestDialog* dialog = addDialog(makeContent());
    dialog->setPosition(300, -200);
    dialog->show(1);
    const engine::LayerColor* mask = dialog->getMaskLayer();
    const Vec2 low = mask->convertToWorldSpace({0, 0});
    const Vec2 high = mask->convertToWorldSpace(Vec2(mask->getContentSize()));
    // The corners are compared in world units: the mask has to make up for the dialog's offset of
    // (300, -200).
    EXPECT_EQ(low, Vec2(0, 0));
    EXPECT_EQ(high, Vec2(768, 1363));

    advance(1.0);
    step();
    // The blue node behind is darkened by the 150 of 255 black.
    EXPECT_TRUE(drawnodes_test::near(pixelAt(50, 200), {0, 0, 105, 255}, 10)) << int(pixelAt(50, 200).b);
}

TEST_F(KVModalDialogTest, TheShownDialogTakesEveryTouchButClosesOnAnOutsideTapOnlyWhenAsked) {
    RKSprite* content = makeContent();
    TestDialog* dialog = addDialog(content);
    dialog->show(1);
    advance(1.0);

    tap(1, kOutside);
    tap(2, kCentre); // on the content: the content takes it
    EXPECT_EQ(behindClicks, 0);
    EXPECT_TRUE(dialog->isShown());

    dialog->setClickOutsideClose(true);
    dialog->setClickOutsideClose(false); // cleared: still modal, still open
    tap(3, kOutside);
    EXPECT_EQ(behindClicks, 0);
    EXPECT_TRUE(dialog->isShown());

    int outsideClicks = 0;
    // Counts a tap just when it comes with its touch event, unlike the presses passed on to a
    // close button.
    dialog->setOnClickOutside([&](engine::Node*, RKTouchEvent* event) { outsideClicks += event ? 1 : 0; });
    tap(4, kOutside);
    EXPECT_EQ(outsideClicks, 1);

    dialog->setClickOutsideClose(true);
    tap(5, kCentre);
    EXPECT_EQ(closeCalls, 0);
    tap(6, kOutside); // no close button in the content: it closes itself
    EXPECT_EQ(closeCalls, 1);
    EXPECT_EQ(behindClicks, 0);
}

TEST_F(KVModalDialogTest, AnOutsideTapPressesTheCloseButtonWithoutAnEvent) {
    RKSprite* content = makeContent();
    // Added first and still not the one pressed: tag 3103 goes before 3104 whatever their order in
    // the content.
    addCloseButton(content, KVModalDialog::SECOND_CHOICE_TAG);
    RKButton* close = addCloseButton(content);
    TestDialog* dialog = addDialog(content);
    dialog->setClickOutsideClose(true);
    dialog->show(1);
    advance(1.0);

    tap(1, kOutside);
    EXPECT_EQ(clicks, (std::vector<Click>{{3103, false}}));
    EXPECT_EQ(closeCalls, 0); // closing is the button's handler's business

    // A disabled or hidden close button cannot be pressed this way.
    close->setEnabled(false);
    tap(2, kOutside);
    close->setEnabled(true);
    close->setVisible(false);
    tap(3, kOutside);
    // The 3104 button was there for both taps and was not pressed, so a 3103 button that is
    // disabled or hidden does not hand the press on.
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(dialog->isShown());

    // Without 3103 the second choice is pressed.
    close->removeFromParent();
    tap(4, kOutside);
    EXPECT_EQ(clicks.back(), (Click{3104, false}));
}

TEST_F(KVModalDialogTest, TheBackKeyClosesTheFrontDialogOnlyOncePerPress) {
    TestDialog* back = addDialog(makeContent(), true, 10);
    // Held because its parent is read after it has left the scene; the other dialog is still in
    // the scene at its last check.
    engine::RefPtr<TestDialog> front(addDialog(makeContent(), true, 20));
    back->show(1);
    front->show(2);
    advance(1.0);

    pressBack();
    // Both dialogs listen for the key, and a sum of 1 shows that one press closed the front one
    // alone.
    EXPECT_EQ(closeCalls, 1);
    advance(0.7);
    EXPECT_EQ(front->getParent(), nullptr);
    EXPECT_TRUE(back->isShown());

    advance(0.2); // 900 ms after the first press
    pressBack();
    EXPECT_EQ(closeCalls, 2);
    EXPECT_FALSE(back->getContent()->isEnabled());
}

TEST_F(KVModalDialogTest, WithoutTheBackKeyCatcherTheBackKeyDoesNothing) {
    TestDialog* dialog = addDialog(makeContent());
    dialog->setKeyEscapeClose(false);
    dialog->show(1);
    advance(1.0);
    pressBack();
    EXPECT_EQ(closeCalls, 0);
    dialog->setKeyEscapeClose(true);
    dialog->setKeyEscapeClose(true); // added once
    // No time passes between the two presses, so the ignored one must not hold back the next. A
    // total of 1 also shows that enabling twice does not close twice.
    pressBack();
    EXPECT_EQ(closeCalls, 1);
}

} // namespace
} // namespace dialogs_test
