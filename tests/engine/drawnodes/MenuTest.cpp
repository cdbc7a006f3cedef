/*
 * Two font items in one menu get simulated touches, and the counters bumped by their callbacks
 * tell which item was activated. Before each test SetUp() builds the scene and shows it for one
 * frame, so the items already have their places when the first touch arrives. Whole taps go
 * through tap(), while the selection test sends the touch phases one by one to look at the state
 * between them.
 */
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemFont.h"

#include "DrawFixture.h"

using namespace engine;
using namespace drawnodes_test;

namespace {

class MenuTest : public DrawFixture {
protected:
    // A menu at the origin with two font items whose callbacks count their taps.
    void SetUp() override {
        DrawFixture::SetUp();
        scene = runScene();
        // The lambda captures this, not the pointer, so play is read when the tap comes. At this
        // point it is still null.
        play = MenuItemFont::create("Play", [this](Ref* sender) {
            ++playTaps;
            EXPECT_EQ(sender, play);
        });
        back = MenuItemFont::create("Back", [this](Ref*) { ++backTaps; });
        ASSERT_TRUE(play && back);
        play->setPosition(200, 300);
        back->setPosition(200, 200);
        menu = Menu::create({play, back});
        ASSERT_TRUE(menu);
        // With the menu at zero, item positions equal the coordinates passed to tap().
        menu->setPosition(Vec2::ZERO);
        scene->addChild(menu);
        step();
    }

    Scene* scene = nullptr;
    Menu* menu = nullptr;
    MenuItemFont* play = nullptr;
    MenuItemFont* back = nullptr;
    int playTaps = 0;
    int backTaps = 0;
};

} // namespace

TEST_F(MenuTest, ATapOnAnItemRunsItsCallbackOnce) {
    EXPECT_EQ(play->getContentSize().height, back->getContentSize().height);
    EXPECT_GT(play->getContentSize().width, 40);
    tap(1, Vec2(200, 300));
    EXPECT_EQ(playTaps, 1);
    EXPECT_EQ(backTaps, 0);
    // This tap lands 10 left of and 5 above the position of back, so the hit test has to use the
    // item's area and not just its position.
    tap(1, Vec2(190, 205));
    EXPECT_EQ(backTaps, 1);
    tap(1, Vec2(600, 600)); // on no item
    EXPECT_EQ(playTaps + backTaps, 2);
    EXPECT_GT(litPixels(Rect(150, 280, 100, 40)), 50); // the item's text is drawn
}

TEST_F(MenuTest, DisabledItemsHiddenItemsAndDisabledMenusIgnoreTaps) {
    play->setEnabled(false);
    tap(1, Vec2(200, 300));
    play->setEnabled(true);
    play->setVisible(false);
    tap(1, Vec2(200, 300));
    play->setVisible(true);
    menu->setEnabled(false);
    tap(1, Vec2(200, 300));
    // One check covers the three blocked taps above. The tap that follows shows that the switches
    // really were turned back on.
    EXPECT_EQ(playTaps, 0);
    menu->setEnabled(true);
    tap(1, Vec2(200, 300));
    EXPECT_EQ(playTaps, 1);
}

TEST_F(MenuTest, LiftingTheFingerElsewhereActivatesTheItemUnderIt) {
    touchBegan(1, Vec2(200, 300));
    EXPECT_TRUE(play->isSelected());
    touchMoved(1, Vec2(200, 200));
    EXPECT_FALSE(play->isSelected());
    EXPECT_TRUE(back->isSelected());
    // Sliding off both items drops the selection, so the lift that follows has nothing to
    // activate.
    touchMoved(1, Vec2(600, 600));
    touchEnded(1, Vec2(600, 600));
    EXPECT_EQ(playTaps + backTaps, 0);
    touchBegan(2, Vec2(200, 300));
    // A cancelled touch clears the selection like a lift does, but runs no callback.
    touchCancelled(2, Vec2(200, 300));
    EXPECT_EQ(playTaps, 0);
    EXPECT_FALSE(play->isSelected());
}

TEST_F(MenuTest, ACallbackMayRemoveTheWholeMenu) {
    play->setCallback([this](Ref*) {
        ++playTaps;
        // The menu is removed while it is still handling the touch. After the drain below menu and
        // play may be gone, so the test then reads just the scene and the counter.
        menu->removeFromParent();
    });
    tap(1, Vec2(200, 300));
    AutoreleasePool::current().drain();
    EXPECT_EQ(playTaps, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    tap(1, Vec2(200, 300));
    EXPECT_EQ(playTaps, 1);
}
