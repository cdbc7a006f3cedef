/*
 * Drives a popup menu on a test stage and checks where its buttons sit, which are visible and
 * which clicks the callback hears. Each test builds a main button with a horizontal and a vertical
 * row, puts the menu on the scene, then opens or closes it by call, tap or back key. Moves take
 * time, so positions are read after advancing the clock. The recorder stores each click as a tag
 * and a flag that is true when a touch event came with it; a click made by code carries false.
 */
#include "framework/nodes/KVPopupMenu.h"

#include "framework/nodes/RKButton.h"
#include "framework/nodes/RKSprite.h"
#include "tests/framework/nodes/dialogs/DialogFixture.h"

#include <gtest/gtest.h>

namespace dialogs_test {
namespace {

constexpr int kHome = KVToolbar::TAG_HOME_BUTTON;
constexpr int kMusic = KVToolbar::TAG_MUSIC_BUTTON;
constexpr int kCamera = 109;
constexpr int kMore = 125;

// A menu with a 40 x 40 main button, one horizontal row (home, 3105; 20) and one vertical row
// (music, 3102; camera, 109), not yet on the stage.
class KVPopupMenuTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        writeSolidPng("img/menu.png", 40, 40, drawnodes_test::kGreen);
        writeSolidPng("img/menu_opened.png", 40, 40, drawnodes_test::kRed);
        menu = KVPopupMenu::create(recorder());
    }

    // Runs before the menu joins the scene, so the rows take their closed places on entering. A
    // failed ASSERT in here leaves only this helper, not the test that called it.
    void build(const Vec2& mainAt) {
        ASSERT_NE(menu->setMainButton("img/menu.png", mainAt.x, mainAt.y, KVToolbar::TAG_MAIN_BUTTON, 1.0f, nullptr,
                                      nullptr, 100, 0),
                  nullptr);
        menu->addHorizontalButton("img/btn.png", kHome);
        menu->addHorizontalButton("img/btn.png", 20);
        menu->addVerticalButton("img/btn.png", kMusic);
        menu->addVerticalButton("img/btn.png", kCamera);
    }

    // The tag must belong to a button still in the menu: getButtonByTag returns null for an
    // unknown tag, and the result is used unchecked.
    Vec2 at(int tag) const { return menu->getButtonByTag(tag)->getPosition(); }
    bool shown(int tag) const { return menu->getButtonByTag(tag)->isVisible(); }

    KVPopupMenu* menu = nullptr;
};

TEST_F(KVPopupMenuTest, RowsOpenOneStepApartTowardsTheMiddleOfTheScreen) {
    struct Case {
        Vec2 main;
        Vec2 horizontalStep, verticalStep; // space 10 plus the main button's 40
    };
    // The two corners make the rows open in opposite directions. From (60, 100) home lands at
    // (110, 100) and button 20 at (160, 100); from (700, 1300) they land at (650, 1300) and (600,
    // 1300).
    for (const Case& c : {Case{{60, 100}, {50, 0}, {0, 50}}, Case{{700, 1300}, {-50, 0}, {0, -50}}}) {
        // The recorder keeps appending to the same list, so the second pass would otherwise still
        // hold the click of the first.
        clicks.clear();
        menu = KVPopupMenu::create(recorder());
        build(c.main);
        scene->addChild(menu);
        EXPECT_EQ(menu->getMainButtonSize(), engine::Size(40, 40));
        EXPECT_FALSE(shown(kHome));
        EXPECT_EQ(at(kHome), c.main);

        menu->openMenu(true);
        EXPECT_TRUE(menu->isOpened());
        // The true passed to openMenu asks for the main button's click to be reported; it arrives
        // at once, before the buttons have moved.
        EXPECT_EQ(clicks, (std::vector<Click>{{KVToolbar::TAG_MAIN_BUTTON, false}}));
        advance(0.2);
        step();
        EXPECT_EQ(at(kHome), c.main + c.horizontalStep);
        EXPECT_EQ(at(20), c.main + c.horizontalStep * 2);
        EXPECT_EQ(at(kMusic), c.main + c.verticalStep);
        EXPECT_EQ(at(kCamera), c.main + c.verticalStep * 2);
        EXPECT_TRUE(shown(kHome) && shown(20) && shown(kMusic) && shown(kCamera));
        EXPECT_EQ(menu->getButtonByTag(KVToolbar::TAG_MAIN_BUTTON)->getSpriteFileName(), "img/menu_opened.png");

        menu->closeMenu(false, false);
        EXPECT_FALSE(menu->isOpened());
        // The image changes back as soon as closing starts, while the positions and visibility of
        // the row buttons are checked after the move.
        EXPECT_EQ(menu->getButtonByTag(KVToolbar::TAG_MAIN_BUTTON)->getSpriteFileName(), "img/menu.png");
        advance(0.2);
        step();
        EXPECT_EQ(at(20), c.main);
        EXPECT_FALSE(shown(20) || shown(kCamera));
        menu->removeFromParent();
    }
}

TEST_F(KVPopupMenuTest, AFixedButtonKeepsItsSlotWhileTheOthersHideUnderTheMainButton) {
    build({60, 100});
    ASSERT_NE(menu->addFixedVerticalButton("img/btn.png", kMore), nullptr);
    // The closed slot of a fixed button counts only fixed buttons before it. Here kMore is third
    // in its row but the first fixed one, so it waits one step up, at 100 + 50 = 150, and opens to
    // the third slot at 100 + 3 * 50 = 250.
    scene->addChild(menu);
    // Closed at once on entering: stacked under the main button in row order.
    EXPECT_EQ(at(kMore), Vec2(60, 150));
    EXPECT_TRUE(shown(kMore));
    // The main button was given z order 100, and each row button sits one lower than the one
    // before it: 99, 98, 97.
    EXPECT_EQ(menu->getButtonByTag(kMusic)->getLocalZOrder(), 99);
    EXPECT_EQ(menu->getButtonByTag(kCamera)->getLocalZOrder(), 98);
    EXPECT_EQ(menu->getButtonByTag(kMore)->getLocalZOrder(), 97);

    menu->toggleMenu(false);
    advance(0.25);
    EXPECT_EQ(at(kMore), Vec2(60, 250));
    menu->toggleMenu(true);
    advance(0.25);
    EXPECT_EQ(at(kMore), Vec2(60, 150));
    EXPECT_TRUE(shown(kMore));
    EXPECT_FALSE(shown(kMusic));
    // Opening with false was silent, and closing with true reported the main button, which leaves
    // a single click.
    EXPECT_EQ(clicks, (std::vector<Click>{{KVToolbar::TAG_MAIN_BUTTON, false}}));

    // A button added to a menu already on the stage takes its closed place at once.
    menu->addFixedHorizontalButton("img/btn.png", 30);
    menu->addVerticalButton("img/btn.png", 31);
    EXPECT_EQ(at(30), Vec2(60, 100) + Vec2(50, 0));
    EXPECT_EQ(at(31), Vec2(60, 100));
    EXPECT_FALSE(shown(31));
}

TEST_F(KVPopupMenuTest, TheMainButtonTogglesTheMenuAndTheCallbackHearsEveryClick) {
    build({60, 100});
    scene->addChild(menu);
    tap(1, {60, 100});
    EXPECT_TRUE(menu->isOpened());
    // The home button has to reach its open place, 60 + 50 = 110, before the tap there can hit it.
    advance(0.25);
    tap(2, {110, 100}); // the home button, now open
    tap(3, {60, 100});
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(clicks, (std::vector<Click>{{3101, true}, {kHome, true}, {3101, true}}));
}

TEST_F(KVPopupMenuTest, WithAutoCloseATapElsewhereClosesTheMenuAndStillReachesTheScene) {
    int sceneClicks = 0;
    RKSprite* below = RKSprite::create("img/big.png");
    below->setPosition(400, 600);
    below->setOnClick([&](engine::Node*, RKTouchEvent*) { ++sceneClicks; });
    scene->addChild(below, 0);
    build({60, 100});
    // The menu lies above the sprite, so a tap that it swallowed would never raise sceneClicks.
    scene->addChild(menu, 10);

    menu->openMenu(false);
    tap(1, {400, 600}); // auto close off: the menu stays open
    EXPECT_TRUE(menu->isOpened());
    menu->setAutoCloseMenu(true);
    tap(2, {400, 600});
    EXPECT_FALSE(menu->isOpened());
    // The menu was opened silently, so this one click comes from the automatic close. It has no
    // event although a tap caused it, because the main button itself was not touched.
    EXPECT_EQ(clicks, (std::vector<Click>{{3101, false}}));
    EXPECT_EQ(sceneClicks, 2);
}

TEST_F(KVPopupMenuTest, TheBackKeyPressesAHiddenCloseButton) {
    build({60, 100});
    menu->addVerticalButton("img/btn.png", KVToolbar::TAG_CLOSE_BUTTON);
    scene->addChild(menu);
    // The menu is closed, so the button is hidden, yet the back key still presses it. A plain
    // toolbar does this only after setInvisibleBackKey(true).
    ASSERT_FALSE(shown(KVToolbar::TAG_CLOSE_BUTTON));
    pressBack();
    EXPECT_EQ(clicks, (std::vector<Click>{{3103, false}}));
}

TEST_F(KVPopupMenuTest, ARemovedItemLeavesItsRowAtOnceOrOnceAnOpenMenuHasClosed) {
    build({60, 100});
    menu->addFixedVerticalButton("img/btn.png", kMore);
    scene->addChild(menu);

    menu->removeItem(kCamera);
    EXPECT_EQ(menu->getButtonByTag(kCamera), nullptr);
    EXPECT_EQ(menu->getVerticalButtonCount(), 2);
    menu->removeItem(999); // no such button: nothing

    menu->openMenu(false);
    advance(0.25);
    // Removing from an open menu closes it first. The row count drops from 2 to 1 at once, but the
    // button stays findable for a while: it is still there after 0.45 s and gone by 0.55 s.
    menu->removeItem(kMore);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(clicks, (std::vector<Click>{{3101, false}}));
    EXPECT_EQ(menu->getVerticalButtonCount(), 1);
    advance(0.45);
    EXPECT_NE(menu->getButtonByTag(kMore), nullptr);
    advance(0.1);
    EXPECT_EQ(menu->getButtonByTag(kMore), nullptr);
    // With a repeated tag the first index counts, and an absent tag gives -1.
    EXPECT_EQ(KVPopupMenu::getTagIndex({5, 7, 7}, 7), 1);
    EXPECT_EQ(KVPopupMenu::getTagIndex({5}, 7), -1);
}

TEST_F(KVPopupMenuTest, AnotherMainButtonOrNewRowTagsCloseTheRowsAtOnce) {
    build({60, 100});
    scene->addChild(menu);
    RKButton* big = menu->addButton("img/big.png", 600, 1200, 50, 0.5f);
    menu->setMainButtonTag(50);
    EXPECT_EQ(menu->getMainButtonSize(), engine::Size(50, 30));
    EXPECT_EQ(at(kHome), big->getPosition());

    menu->setHorizontalButtonTags({20, 77});
    // The count is that of the tags in the row, so 77 is included although no button has it.
    EXPECT_EQ(menu->getHorizontalButtonCount(), 2);
    menu->openMenu(false);
    advance(0.25);
    // The steps now follow the new main button of 50 x 30: 600 - (10 + 50) = 540 across and 1200 -
    // (10 + 30) = 1160 down.
    EXPECT_EQ(at(20), Vec2(540, 1200)); // a missing button (77) takes no step
    EXPECT_EQ(at(kMusic), Vec2(600, 1160));
    EXPECT_FALSE(shown(kHome)); // no longer in a row: stays where it was
}

} // namespace
} // namespace dialogs_test
