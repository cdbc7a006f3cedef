#include "framework/nodes/RKTouchEvent.h"
#include "tests/framework/nodes/scroll/ScrollFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scroll_test {
namespace {

// Ten items of 100 in a window of 250 at the origin: the list moves between -750 and 0 on its axis.
class ScrollDragTest : public ScrollFixture {
protected:
    template <typename List>
    List* longList() {
        const Rect window = std::is_same_v<List, RKHScrollLayer> ? Rect(0, 0, 250, 100) : Rect(0, 0, 100, 250);
        List* list = addList<List>(makeItems(10), window);
        list->setOnScrollStoped([this](RKScrollLayer*) { ++stops; });
        return list;
    }

    int stops = 0;
};

TEST_F(ScrollDragTest, FlingCarriesOnByTheDragTimesTwoHundredOverItsMilliseconds) {
    struct Case {
        int frames; // the drag lasts frames / 60 s
        float end;
    };
    // -60 units lifted after 83 ms (factor 2), 150 ms (factor 1), 250 ms (factor 0).
    const std::vector<Case> cases{{5, -180}, {9, -120}, {15, -60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        auto* list = longList<RKHScrollLayer>();
        list->setPositionX(0);
        stops = 0;
        drag({200, 50}, {140, 50}, c.frames);
        EXPECT_FLOAT_EQ(list->getPositionX(), -60);
        EXPECT_EQ(stops, 0);
        advance(0.3);
        EXPECT_FLOAT_EQ(list->getPositionX(), c.end);
        EXPECT_EQ(stops, 1);
        list->removeFromParent();
    }
}

TEST_F(ScrollDragTest, ShortDragStaysOrReturnsToTheNearestEnd) {
    auto* list = longList<RKHScrollLayer>();
    list->setPositionX(-300);
    drag({200, 50}, {225, 50}, 3); // 25 units in 50 ms: no fling
    EXPECT_FLOAT_EQ(list->getPositionX(), -275);
    EXPECT_EQ(stops, 1); // inside the bounds it stops at once
    step(30);
    EXPECT_FLOAT_EQ(list->getPositionX(), -275);

    list->setPositionX(0);
    drag({200, 50}, {225, 50}, 3); // past the start: back in 0.2 s
    EXPECT_GT(list->getPositionX(), 0);
    advance(0.2);
    EXPECT_FLOAT_EQ(list->getPositionX(), 0);
    EXPECT_EQ(stops, 2);
}

TEST_F(ScrollDragTest, FlingPastTheEndBouncesUnlessTheScrollIsLimited) {
    auto* list = longList<RKHScrollLayer>();
    list->setPositionX(-700);
    drag({200, 50}, {140, 50}, 5); // to -760, would fly on to -880
    ASSERT_FLOAT_EQ(list->getPositionX(), -760);
    advance(0.1);
    EXPECT_FLOAT_EQ(list->getPositionX(), -800);
    advance(0.3);
    EXPECT_FLOAT_EQ(list->getPositionX(), -750);

    // Limited to 30 past the end: the drag stops there and the list goes straight back.
    list->setLimitScroll(true, 0, 30);
    drag({200, 50}, {100, 50}, 5);
    ASSERT_FLOAT_EQ(list->getPositionX(), -780);
    advance(0.1);
    EXPECT_GT(list->getPositionX(), -780);
    EXPECT_LT(list->getPositionX(), -750);
    advance(0.2);
    EXPECT_FLOAT_EQ(list->getPositionX(), -750);

    list->setLimitScroll(false, 0, 0);
    EXPECT_EQ(list->getMoveAbleRect(), Rect(0, 0, 0, 0));
}

TEST_F(ScrollDragTest, PastAnEndEachFingerStepMovesTheListLess) {
    auto* row = longList<RKHScrollLayer>();
    touchBegan(1, {100, 50});
    touchMoved(1, {150, 50}); // from the start, 50 past it
    touchMoved(1, {160, 50}); // 50 out: a step of 10 moves it 5
    EXPECT_FLOAT_EQ(row->getPositionX(), 55);
    touchMoved(1, {170, 50}); // 55 out: 10 * 50 / 105
    EXPECT_NEAR(row->getPositionX(), 55 + 500.0f / 105, 1e-4);
    touchEnded(1, {170, 50});
    row->removeFromParent();

    auto* column = longList<RKVScrollLayer>();
    touchBegan(2, {50, 200});
    touchMoved(2, {50, 150});
    touchMoved(2, {50, 140});
    EXPECT_FLOAT_EQ(column->getPositionY(), -55);
    EXPECT_FLOAT_EQ(column->getPositionX(), 0);
    touchEnded(2, {50, 140});
}

TEST_F(ScrollDragTest, PageModeFlipsPagesByTheDragDirection) {
    struct Case {
        bool horizontal;
        float drag; // along the axis
        int page;
    };
    // From page 1 of 3. A vertical list's next page lies below, so an upward drag shows it.
    const std::vector<Case> cases{{true, -150, 2}, {true, 150, 0}, {true, 80, 1},  {true, -80, 1},
                                  {false, 150, 2}, {false, -150, 0}, {false, -80, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.horizontal) + " " + std::to_string(c.drag));
        RKScrollLayer* list = nullptr;
        if (c.horizontal) {
            list = addList<RKHScrollLayer>(makeItems(6), {0, 0, 200, 100});
        } else {
            list = addList<RKVScrollLayer>(makeItems(6), {0, 0, 100, 200});
        }
        list->setPageMode(true);
        list->showPage(1, false, false);
        const Vec2 from{50, 50};
        drag(from, c.horizontal ? from + Vec2(c.drag, 0) : from + Vec2(0, c.drag), 20);
        advance(0.3);
        EXPECT_FLOAT_EQ(list->getCurrentPage(), static_cast<float>(c.page));
        const float position = c.horizontal ? -list->getPositionX() : list->getPositionY();
        EXPECT_FLOAT_EQ(position, 200.0f * c.page);
        list->removeFromParent();
    }
}

TEST_F(ScrollDragTest, NewTouchStopsTheSettle) {
    auto* list = longList<RKHScrollLayer>();
    list->setPositionX(-300);
    drag({200, 50}, {140, 50}, 5);
    step(3);
    const float caught = list->getPositionX();
    touchBegan(1, {100, 50});
    step(20);
    EXPECT_FLOAT_EQ(list->getPositionX(), caught);
    EXPECT_EQ(list->getActionByTag(RKScrollLayer::SCROLL_ACTION_TAG), nullptr);
    touchEnded(1, {100, 50});
}

TEST_F(ScrollDragTest, PausedListRefusesDragsButItsItemsStillClick) {
    auto* list = addList<RKHScrollLayer>(makeItems(10), {0, 0, 250, 100}, 0, true);
    int clicks = 0;
    int listTouches = 0;
    list->setOnItemClick([&](engine::Node*, RKTouchEvent*) { ++clicks; });
    list->setOnTouchAble([&](engine::Node*, RKTouchEvent*) { return ++listTouches > 0; });
    list->pauseScroll();
    EXPECT_TRUE(list->isScrollPaused());
    drag({200, 50}, {100, 50}, 10);
    EXPECT_FLOAT_EQ(list->getPositionX(), 0);
    EXPECT_EQ(listTouches, 0);
    tap(1, {50, 50});
    EXPECT_EQ(clicks, 1);

    list->resumeScroll();
    step(5);
    EXPECT_TRUE(list->isScrollPaused());
    step(2);
    EXPECT_FALSE(list->isScrollPaused());
    drag({200, 50}, {100, 50}, 20);
    EXPECT_FLOAT_EQ(list->getPositionX(), -100);
}

TEST_F(ScrollDragTest, ItemPulledOutOfTheListWhileTheListStaysPut) {
    auto* list = addList<RKVScrollLayer>(makeItems(10), {0, 0, 100, 250});
    std::vector<std::string> order;
    list->setOnTouchAble([&](engine::Node*, RKTouchEvent*) {
        order.push_back("list");
        return true;
    });
    ItemNode* item = node(list, 1); // y 50 to 150
    item->setOnTouchAble([&](engine::Node*, RKTouchEvent*) {
        order.push_back("item");
        return !list->isScrollPaused();
    });
    // The first step of the drag pauses the list, which then neither follows the finger nor settles.
    item->setOnWillMoveTo([&](engine::Node*, RKTouchEvent*) {
        if (!list->isScrollPaused()) {
            list->pauseScroll();
        }
        return true;
    });
    item->setOnTouchEnded([&](engine::Node*, RKTouchEvent*) { list->resumeScroll(); });

    drag({50, 100}, {-150, 160}, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"item", "list"}));
    EXPECT_NEAR(item->getPositionX(), -200, 1e-3);
    EXPECT_NEAR(item->getPositionY(), 110, 1e-3);
    EXPECT_EQ(list->getPosition(), Vec2(0, 0));
    EXPECT_EQ(list->getActionByTag(RKScrollLayer::SCROLL_ACTION_TAG), nullptr);
    advance(0.2);
    EXPECT_FALSE(list->isScrollPaused());
    EXPECT_EQ(list->getPosition(), Vec2(0, 0));
}

TEST_F(ScrollDragTest, SettlesAfterBoundsChange) {
    auto* list = longList<RKHScrollLayer>();
    list->setPositionX(20);
    list->setScrollFirstLastSpace(40, 0); // 20 past the start is now inside
    step(30);
    EXPECT_FLOAT_EQ(list->getPositionX(), 20);
    EXPECT_FLOAT_EQ(list->getMaxPosition(), 40);

    list->setScrollFirstLastSpace(0, 0);
    advance(0.2);
    EXPECT_FLOAT_EQ(list->getPositionX(), 0);

    // A wider window keeps clipping as it was and takes the touches; the list settles inside it.
    list->setPositionX(-740);
    list->setScrollRect({0, 0, 500, 100});
    EXPECT_FALSE(list->isClipAreaEnabled());
    EXPECT_EQ(list->getTouchRect(), Rect(0, 0, 500, 100));
    advance(0.2);
    EXPECT_FLOAT_EQ(list->getPositionX(), -500);
    touchBegan(1, {450, 50});
    touchMoved(1, {440, 50});
    EXPECT_FLOAT_EQ(list->getPositionX(), -510); // a touch beyond the old window drags it
    touchEnded(1, {440, 50});
    list->setScrollRect({0, 0, 250, 100});

    list->showLast(false, false);
    EXPECT_FLOAT_EQ(list->getPositionX(), -750);
    EXPECT_EQ(list->getLastPagePosition(), Vec2(-750, 0));
}

} // namespace
} // namespace scroll_test
