/*
 * Shows and closes a modal dialog around a hand-made layout, and checks the content's pose and the
 * dialog's state just before and after each animation should end. The fixture builds the layout
 * with its named buttons, wraps it in a dialog and counts the shown callbacks; each test then
 * picks an animation type and steps the virtual clock. The content pointer and the counter are
 * shared by the dialogs of one test, so they describe the latest dialog and the counter is reset
 * where a new count matters.
 */
#include "game/shell/KVModalDialogEx.h"

#include "framework/layout/RKLayerJson.h"
#include "HintFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Vec2;

// The y of 60 is not the middle of the 128 high window, so an animation that centred the content
// instead of returning it to its rest position would fail.
constexpr Vec2 kRest{64, 60};

// A layout without a file: its name table is filled by hand.
class TestLayout : public RKLayerJson {
public:
    static TestLayout* create() {
        auto* layout = new TestLayout();
        // init can fail, and the object then still belongs to this function and must be deleted.
        // After autorelease, a parent or another holder has to retain it before the pool drains.
        if (!layout->init()) {
            delete layout;
            return nullptr;
        }
        layout->autorelease();
        return layout;
    }
    RKActionTimeline* playAllAnimation(bool, bool, engine::Node*, TimelineHook) override { return nullptr; }
    RKActionTimeline* playAnimation(const char*, bool, bool, engine::Node*, TimelineHook) override { return nullptr; }
    void stopAllAnimation() override {}
    float getAnimationDuration(const char*) override { return 0; }
};

// A 40 x 20 layout at rest at (64, 60) with scale 2, whose table holds the sprites "a", "b" and "c"
// and a plain node "plain".
class KVModalDialogExTest : public HintFixture {
protected:
    KVModalDialogEx* addDialog() {
        content = TestLayout::create();
        content->setContentSize({40, 20});
        content->setPosition(kRest);
        content->setScale(2);
        for (const char* name : {"a", "b", "c"}) {
            RKSprite* button = RKSprite::create("img/btn_play.png");
            content->addChild(button);
            // addChild puts the button in the tree, while addSubNode enters it in the name table.
            // Both are needed: the dialog is given names, and getSubSprite looks them up in that
            // table.
            content->addSubNode(name, button);
        }
        engine::Node* plain = engine::Node::create();
        content->addChild(plain);
        content->addSubNode("plain", plain);
        KVModalDialogEx* dialog = KVModalDialogEx::create(content, true);
        dialog->setOnDialogShown([this](KVModalDialog*) { ++shownCalls; });
        scene->addChild(dialog);
        return dialog;
    }
    RKSprite* button(const std::string& name) const { return content->getSubSprite(name); }

    TestLayout* content = nullptr;
    int shownCalls = 0;
};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f);
    EXPECT_NEAR(actual.y, expected.y, 0.05f);
}

TEST_F(KVModalDialogExTest, EveryShowEndsOnTheRestPoseAndReportsItself) {
    struct Case {
        int type;
        double duration;
    };
    for (const Case& c : {Case{1, 0.4}, Case{2, 0.5}, Case{3, 0.3}, Case{4, 0.3}, Case{5, 0.15}, Case{6, 0.6},
                          Case{7, 0.45}}) {
        SCOPED_TRACE(c.type);
        shownCalls = 0;
        KVModalDialogEx* dialog = addDialog();
        dialog->show(c.type);
        EXPECT_TRUE(dialog->isShowing());
        // Looks 0.05 s before and 0.05 s after the expected end. For type 1 that is 0.35 s with no
        // callback yet and 0.45 s with exactly one.
        advance(c.duration - 0.05);
        EXPECT_EQ(shownCalls, 0) << "still animating";
        advance(0.1);
        EXPECT_EQ(shownCalls, 1);
        EXPECT_TRUE(dialog->isShown());
        EXPECT_TRUE(content->isVisible());
        // Type 7 ends at scale 1 and does not return to the layout's scale of 2.
        EXPECT_FLOAT_EQ(content->getScaleX(), c.type == 7 ? 1.0f : 2.0f);
        EXPECT_EQ(content->getOpacity(), 255);
        expectNear(content->getPosition(), kRest);
        dialog->removeFromParent();
    }

    shownCalls = 0;
    KVModalDialogEx* dialog = addDialog();
    dialog->show(8);
    advance(1);
    EXPECT_FALSE(content->isVisible()) << "an unknown type leaves the content hidden";
    EXPECT_EQ(shownCalls, 0);
}

TEST_F(KVModalDialogExTest, TheDropComesFromAboveTheWindow) {
    KVModalDialogEx* dialog = addDialog();
    dialog->show(7);
    // Window height 128, content height 20: just above the top edge.
    expectNear(content->getPosition(), {64, 128 + 10 + 10});
    // At 0.3 s the content is 50 below its rest height of 60. The drop overshoots and uses the
    // remaining 0.15 s of its 0.45 s to come back up.
    advance(0.3);
    expectNear(content->getPosition(), {64, 10});
}

TEST_F(KVModalDialogExTest, EveryCloseEndsInItsFinalState) {
    struct Case {
        int type;
        bool contentVisible;
        float scale;
    };
    for (const Case& c : {Case{1, false, 0.2f}, Case{2, false, 0.5f}, Case{3, true, 2}, Case{4, false, 0},
                          Case{5, false, 3}, Case{6, false, 0}, Case{7, false, 1}}) {
        SCOPED_TRACE(c.type);
        KVModalDialogEx* dialog = addDialog();
        dialog->show(c.type);
        // Longer than the slowest show, 0.6 s, so the close starts from a finished dialog.
        advance(1);
        // The close takes its animation from the type passed to show, so one number in the table
        // selects both.
        dialog->close(KVModalDialog::CLOSE_WITH_SHOW_TYPE);
        // The dialog still counts as showing at 0.55 s and no longer at 0.65 s, whatever the type:
        // the time until it hides does not depend on the close animation.
        advance(0.55);
        EXPECT_TRUE(dialog->isShowing());
        advance(0.1);
        EXPECT_FALSE(dialog->isShowing()) << "hidden 0.6 s after the close";
        EXPECT_EQ(content->isVisible(), c.contentVisible);
        EXPECT_NEAR(content->getScaleX(), c.scale, 1e-4);
        if (c.type == 3) {
            EXPECT_EQ(content->getOpacity(), 0) << "stays, transparent";
        }
        if (c.type == 7) {
            // The same place above the window from which the type 7 show starts.
            expectNear(content->getPosition(), {64, 148});
        }
        dialog->removeFromParent();
    }
}

TEST_F(KVModalDialogExTest, ButtonsPopInOneAfterAnother) {
    KVModalDialogEx* dialog = addDialog();
    for (const char* name : {"a", "missing", "plain", "b", "c"}) {
        dialog->addAniButton(name);
    }
    // A button starts at 0.2 s plus 0.25 s for each place before it in the list: place 3 gives 0.2
    // + 0.75 = 0.95 s.
    dialog->setAddButtonInterval(0.25f);
    dialog->show(2);
    // The buttons are shrunk to nothing by show itself, before any frame, so they are not seen at
    // full size while they wait.
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_FLOAT_EQ(button(name)->getScaleX(), 0) << name;
    }
    // List places 0, 3 and 4 (the names the layout lacks keep their places): 0.2, 0.95 and 1.2 s.
    advance(0.35);
    // Button "a" has been growing for 0.15 s and is past its final size, at 1.1, before it settles
    // at 1.
    EXPECT_NEAR(button("a")->getScaleX(), 1.1f, 1e-3);
    EXPECT_FLOAT_EQ(button("b")->getScaleX(), 0);
    // Now at 1.0 s: "a" is done, "b" began 0.05 s ago and "c" has 0.2 s left to wait.
    advance(0.65);
    EXPECT_FLOAT_EQ(button("a")->getScaleX(), 1);
    EXPECT_GT(button("b")->getScaleX(), 0);
    EXPECT_FLOAT_EQ(button("c")->getScaleX(), 0);
    advance(0.55);
    for (const char* name : {"a", "b", "c"}) {
        EXPECT_FLOAT_EQ(button(name)->getScaleX(), 1) << name;
    }
}

} // namespace
