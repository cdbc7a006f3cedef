/*
 * Checks how scroll lists turn items into positions, a scroll range and pages, and how paging,
 * selection, lazy loading and backgrounds build on that layout. Items come from a prepared vector,
 * from children already placed in the list, or from image files; initialisation then assigns tags
 * and positions that the later calls rely on. Rows scroll towards negative x and columns towards
 * positive y, so a row's limit is its minimum position and a column's its maximum. Most checks
 * read the state straight after a call, without stepping the clock.
 */
#include "engine/core/WeakPtr.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/nodes/RKTrackBar.h"
#include "tests/framework/nodes/scroll/ScrollFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scroll_test {
namespace {

class ScrollLayoutTest : public ScrollFixture {};

// One row layout and its expected result. The content is the sum of the widths plus the spacing
// once per item, so three items of 100 with spacing 20 give 360, not 340.
struct RowCase {
    std::vector<float> widths;
    float spacing;
    float window;
    float content;
    int pages;
};

TEST_F(ScrollLayoutTest, RowContentAndPageCount) {
    // Here q is content divided by window. The cases at 1.02 and 1.06 bracket the threshold above
    // which a started page counts as a page of its own.
    const std::vector<RowCase> cases{
        {{100, 100, 100}, 0, 250, 300, 2},  // q = 1.2
        {{100, 100, 100}, 20, 250, 360, 2}, // q = 1.44
        {{85, 85, 85}, 0, 250, 255, 1},     // q = 1.02: a sliver of a page does not count
        {{85, 90, 90}, 0, 250, 265, 2},     // q = 1.06
        {{100}, 0, 250, 100, 1},            // shorter than the window: still one page
        {{100, 100}, 0, 0, 200, 1},         // no window: one page, no division by zero
    };
    for (const RowCase& c : cases) {
        engine::Vector<RKScrollItem> items;
        for (float w : c.widths) {
            items.pushBack(RKScrollItem::create(ItemNode::create({w, 50}), w, 50));
        }
        auto* list = addList<RKHScrollLayer>(items, {0, 0, c.window, 100}, c.spacing);
        SCOPED_TRACE(c.content);
        // The minimum is capped at 0, so content of 100 in a window of 250 gives 0 and not 150,
        // while content of 300 gives -50.
        EXPECT_FLOAT_EQ(list->getMinPosition(), std::min(0.0f, c.window - c.content));
        EXPECT_EQ(list->getPageCount(), c.pages);
        // A position far past the end still answers the last page, whose index is one less than
        // the count.
        EXPECT_FLOAT_EQ(list->getPageFromPosition(-10000), static_cast<float>(c.pages - 1));
        list->removeFromParent();
    }
}

TEST_F(ScrollLayoutTest, RowKeepsAnchorsWithoutSpacingAndAlignsLeftEdgesWithIt) {
    auto* kept = addList<RKHScrollLayer>(makeItems(3, {100, 40}, {0.5f, 0.5f}), {30, 0, 250, 100});
    auto* aligned = addList<RKHScrollLayer>(makeItems(3, {100, 40}, {0.5f, 0.5f}), {30, 0, 250, 100}, 20);
    for (int i = 0; i < 3; ++i) {
        // Without spacing a centred node sits in the middle of its slot: item 1 is at 30 + 100 +
        // 50 = 180. With spacing its anchor x becomes 0 and it sits on the slot's left edge, 30 +
        // 120 = 150; the anchor's y is untouched.
        EXPECT_FLOAT_EQ(node(kept, i)->getPositionX(), 30 + 100.0f * i + 50);
        EXPECT_FLOAT_EQ(node(kept, i)->getAnchorPoint().x, 0.5f);
        EXPECT_FLOAT_EQ(node(aligned, i)->getPositionX(), 30 + 120.0f * i);
        EXPECT_EQ(node(aligned, i)->getAnchorPoint(), Vec2(0, 0.5f));
        EXPECT_EQ(node(aligned, i)->getTag(), i);
    }
}

TEST_F(ScrollLayoutTest, ColumnStacksDownFromTheTopKeepingX) {
    engine::Vector<RKScrollItem> items = makeItems(3, {100, 100});
    for (int i = 0; i < 3; ++i) {
        // This x differs from the window's 20, which shows that a column leaves the horizontal
        // position to the caller.
        items.at(static_cast<std::size_t>(i))->getContentNode()->setPositionX(7);
    }
    auto* column = addList<RKVScrollLayer>(items, {20, 20, 200, 300});
    auto* spaced = addList<RKVScrollLayer>(makeItems(3, {100, 100}), {20, 20, 200, 300}, 10);
    for (int i = 0; i < 3; ++i) {
        // The window's top is 20 + 300 = 320. An item anchored at its bottom edge starts one
        // height lower, at 220, while the spaced column anchors items at their tops, giving 320,
        // 210 and 100.
        EXPECT_EQ(node(column, i)->getPosition(), Vec2(7, 220 - 100.0f * i));
        EXPECT_FLOAT_EQ(node(spaced, i)->getPositionY(), 320 - 110.0f * i);
        EXPECT_FLOAT_EQ(node(spaced, i)->getAnchorPoint().y, 1);
    }
    // Content 300 in a window of 300: the list cannot move.
    EXPECT_FLOAT_EQ(column->getMinPosition(), 0);
    EXPECT_FLOAT_EQ(column->getMaxPosition(), 0);
    // Three slots of 110 make 330, which is 30 more than the window's height.
    EXPECT_FLOAT_EQ(spaced->getMaxPosition(), 30);
    EXPECT_EQ(column->getPageCount(), 1);
}

TEST_F(ScrollLayoutTest, ItemsShareTouchesAndTakeTheListsLook) {
    RKHScrollLayer* list = RKHScrollLayer::create();
    {
        // The list keeps its own copies of the texts.
        std::string suffix = "_sel";
        std::string second = "second.png";
        // The texts are set before initialisation, which is when the items receive them. Both
        // source strings are overwritten and destroyed first, so keeping the raw pointers would
        // show up below.
        list->setSpriteItemSelectedSuffix(suffix.c_str(), second.c_str());
        suffix.assign("xxxx");
        second.assign("xxxxxxxxxx");
    }
    const Rect touchRect{0, 10, 250, 80};
    list->initWithItems(makeItems(2, {100, 50}, {}, RKBase::INSTANCE_LAYER), {0, 0, 250, 100}, &touchRect, false, 180,
                        engine::Color3B::RED, true, true, false, 0, 0);
    for (int i = 0; i < 2; ++i) {
        ItemNode* item = node(list, i);
        EXPECT_FALSE(item->isTouchSwallowsTouches());
        EXPECT_TRUE(item->isClickAble());
        EXPECT_EQ(item->getEffectOpacity(), 180);
        EXPECT_EQ(item->getEffectColor(), engine::Color3B::RED);
        EXPECT_STREQ(item->getSelectedSpriteSuffix(), "_sel");
        EXPECT_EQ(item->getSelectedSecondString(), "second.png");
        EXPECT_EQ(item->getSavedPosition(), item->getPosition());
        EXPECT_TRUE(item->isCustomizeTouchRectOn());
        // The rectangle is the item's width of 100 combined with the list's vertical touch range,
        // y 10 and height 80, so it is taller than the node's own 50.
        EXPECT_EQ(item->getCustomizeTouchRect(), Rect(0, 10, 100, 80));
    }
    EXPECT_EQ(list->getTouchRect(), touchRect);

    // Opacity 255 and white mean no pressed look at all.
    RKVScrollLayer* plain = RKVScrollLayer::create();
    plain->initWithItems(makeItems(1), {0, 0, 100, 100}, nullptr, false, 255, engine::Color3B::WHITE, false, false,
                         false, 0, 0);
    EXPECT_FALSE(node(plain, 0)->getEffectOpacityEnabled());
    EXPECT_FALSE(node(plain, 0)->getEffectColorEnabled());
    EXPECT_FALSE(node(plain, 0)->isClickAble());
    // With no touch rectangle passed, the window itself takes that role.
    EXPECT_EQ(plain->getTouchRect(), Rect(0, 0, 100, 100));
}

TEST_F(ScrollLayoutTest, RebuildingFromItsOwnItemsKeepsTheirNodes) {
    auto* list = addList<RKHScrollLayer>(makeItems(3), {0, 0, 250, 100});
    // The pool has to be emptied first; otherwise its references would keep the nodes alive and
    // hide a rebuild that released them too early.
    engine::AutoreleasePool::current().drain();
    std::vector<engine::WeakPtr<engine::Node>> nodes;
    for (int i = 0; i < 3; ++i) {
        nodes.emplace_back(node(list, i));
    }
    list->setPositionX(-40);

    // The first rebuild passes the result of getItems straight back in, the second a separate
    // copy. In both cases the old children are removed while their items are still needed as
    // input.
    list->initWithItems(list->getItems(), {0, 0, 250, 100}, nullptr, false, 255, engine::Color3B::WHITE, false, false,
                        false, 10, 0);
    const engine::Vector<RKScrollItem> copy = list->getItems();
    list->initWithItems(copy, {0, 0, 250, 100}, nullptr, false, 255, engine::Color3B::WHITE, false, false, false, 10,
                        0);
    engine::AutoreleasePool::current().drain();

    ASSERT_EQ(list->getChildrenCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(nodes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(nodes[static_cast<std::size_t>(i)]->getParent(), list);
        EXPECT_FLOAT_EQ(nodes[static_cast<std::size_t>(i)]->getPositionX(), 110.0f * i);
    }
    // Rebuilding returns to page 0 without moving the list.
    EXPECT_FLOAT_EQ(list->getPositionX(), -40);

    // An empty vector empties the list and keeps its page count.
    list->initWithItems({}, {0, 0, 250, 100}, nullptr, false, 255, engine::Color3B::WHITE, false, false, false, 0, 0);
    EXPECT_EQ(list->getChildrenCount(), 0u);
    EXPECT_EQ(list->getItemCount(), 0);
    // The count of 2 comes from the previous layout: 3 * 110 = 330 in a window of 250.
    EXPECT_EQ(list->getPageCount(), 2);
}

TEST_F(ScrollLayoutTest, ColumnFromLayoutChildrenOrdersThemTopToBottom) {
    RKVScrollLayer* list = RKVScrollLayer::create();
    // The content size serves as the window, so it is set before initWithSubNodes reads it.
    list->setContentSize({200, 600});
    // The heights are deliberately out of order, and each child records its own in the user string
    // so that the sorted order can be checked after layout has moved the nodes.
    const std::vector<float> ys{100, 500, 300};
    for (float y : ys) {
        ItemNode* child = ItemNode::create({100, 100});
        child->setPosition(10, y);
        child->setUserString(std::to_string(static_cast<int>(y)));
        list->addChild(child);
    }
    engine::Node* plain = engine::Node::create();
    plain->setPosition(0, 400);
    list->addChild(plain);
    scene->addChild(list);

    list->initWithSubNodes(false);

    ASSERT_EQ(list->getItemCount(), 3);
    const std::vector<std::string> order{"500", "300", "100"};
    // The plain node is no item but still bounds the gap above the item that follows it.
    const std::vector<float> heights{150, 200, 150};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(node(list, i)->getUserString(), order[static_cast<std::size_t>(i)]);
        EXPECT_EQ(node(list, i)->getTag(), i);
        EXPECT_FLOAT_EQ(list->getItem(i)->getHeight(), heights[static_cast<std::size_t>(i)]);
        // A column's item takes the list's width of 200, not the child's 100.
        EXPECT_FLOAT_EQ(list->getItem(i)->getWidth(), 200);
    }
    // A plain node gets no tag from the list, so it keeps the default of -1.
    EXPECT_EQ(plain->getTag(), -1);
    EXPECT_EQ(list->getScrollRect(), Rect(0, 0, 200, 600));
    EXPECT_FLOAT_EQ(list->getMaxPosition(), 0); // content 500 in a window of 600
    EXPECT_EQ(list->getPageCount(), 1);
}

TEST_F(ScrollLayoutTest, RowFromLayoutChildrenSplitsTheGaps) {
    RKHScrollLayer* list = RKHScrollLayer::create();
    list->setContentSize({250, 100});
    for (float x : {300.0f, 0.0f, 150.0f}) {
        ItemNode* child = ItemNode::create({100, 100});
        child->setPositionX(x);
        list->addChild(child);
    }
    list->initWithSubNodes(true);
    // The children cover 0 to 100, 150 to 250 and 300 to 400. Each gap of 50 is shared equally
    // between its neighbours, so the outer items get 100 + 25 and the middle one 25 + 100 + 25.
    const std::vector<float> widths{125, 150, 125};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(list->getItem(i)->getWidth(), widths[static_cast<std::size_t>(i)]);
        EXPECT_FLOAT_EQ(node(list, i)->getPositionX(), 150.0f * i);
    }
    // The argument true passed to initWithSubNodes turns clipping on.
    EXPECT_TRUE(list->isClipAreaEnabled());
    EXPECT_FLOAT_EQ(list->getMinPosition(), -150); // content 400
    EXPECT_EQ(list->getPageCount(), 2);
}

TEST_F(ScrollLayoutTest, EmptyLayoutColumnHasNoContentAndNoPage) {
    RKVScrollLayer* list = RKVScrollLayer::create();
    list->setContentSize({200, 600});
    list->initWithSubNodes(false);
    EXPECT_EQ(list->getItemCount(), 0);
    // With no items there are 0 pages, unlike a short list, which still has one.
    EXPECT_EQ(list->getPageCount(), 0);
    EXPECT_FLOAT_EQ(list->getMaxPosition(), 0);
    EXPECT_FLOAT_EQ(list->getMinPosition(), 0);
}

TEST_F(ScrollLayoutTest, ShowPageClampsOrWrapsAndPositionsTheList) {
    struct Case {
        bool animation;
        int asked;
        int shown;
    };
    // With page animation on, a request outside the range is clamped: 5 becomes 2. With it off the
    // request wraps round: 5 becomes 0 and -1 becomes 2.
    const std::vector<Case> cases{{true, 5, 2}, {true, -1, 0}, {false, 5, 0}, {false, -1, 2}, {true, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Six items of 100 in a window of 200: three pages.
        auto* list = addList<RKHScrollLayer>(makeItems(6), {0, 0, 200, 100});
        list->setIsPageScrollAni(c.animation);
        list->setPageMode(true);
        list->showPage(c.asked, false, false);
        EXPECT_FLOAT_EQ(list->getCurrentPage(), static_cast<float>(c.shown));
        EXPECT_FLOAT_EQ(list->getPositionX(), -200.0f * c.shown);
        // Two items fit a page, so page 2 starts with item 4 at position -400.
        EXPECT_EQ(list->getCurrentPageFirstItem(), list->getItem(2 * c.shown));
        // Turning page animation off also stops the list from being moved.
        EXPECT_EQ(list->isMoveAble(), c.animation);
        list->removeFromParent();
    }
}

TEST_F(ScrollLayoutTest, ColumnPagesMoveTheListUp) {
    auto* list = addList<RKVScrollLayer>(makeItems(6), {0, 0, 100, 200});
    list->showPage(2, false, false);
    EXPECT_FLOAT_EQ(list->getPositionY(), 400);
    EXPECT_FLOAT_EQ(list->getPageFromPosition(400), 2);
    // The answer is the position that scrolls past the given item, so index 0 already yields one
    // slot of 100.
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(0), 100);
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(10), 400); // never past the end
}

TEST_F(ScrollLayoutTest, ItemScrollPositionNeverPassesTheEnd) {
    auto* list = addList<RKHScrollLayer>(makeItems(10), {0, 0, 250, 100}, 10);
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(-1), 0);
    // Items 0 and 1 fill two slots of 110, hence -220. Item 8 would need -990, but the range ends
    // at 250 - 1100 = -850.
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(1), -220);
    EXPECT_FLOAT_EQ(list->getMinPosition(), -850);
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(8), -850);
    EXPECT_FLOAT_EQ(list->getItemScrollPosition(100), -850);
}

// An image file of the given size in the resource folder.
void writePng(const std::filesystem::path& path, int width, int height) {
    // Four bytes per pixel, all 255, make an opaque white picture.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 255);
    engine::Image* image = engine::Image::create();
    // A failed ASSERT leaves this helper but not its caller: the test is marked as failed and
    // still runs on.
    ASSERT_TRUE(image->initWithRawData(pixels.data(), width, height, false));
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(image->saveToFile(path.string(), false));
}

TEST_F(ScrollLayoutTest, PageCallbackAndDotsHearOnlyRealPageChanges) {
    writePng(resourceDir() / "img/dot.png", 10, 10);
    auto* list = addList<RKHScrollLayer>(makeItems(6), {0, 0, 200, 100});
    std::vector<std::pair<int, int>> changes;
    list->setOnPageChange([&](engine::Node* node, int now, int before) {
        EXPECT_EQ(node, list);
        changes.emplace_back(now, before);
    });
    {
        RKTrackBar* dots = RKTrackBar::create();
        dots->setSpriteFile("img/dot.png", "img/dot.png", 1, 5);
        list->setPageChangedTrackbar(dots);
    }
    // The list holds the dots it follows.
    engine::AutoreleasePool::current().drain();
    RKTrackBar* dots = list->getPageChangedTrackbar();
    ASSERT_NE(dots, nullptr);
    // Six items of 100 in a window of 200 make three pages, and the bar takes that count as soon
    // as it is attached.
    EXPECT_EQ(dots->getCount(), 3);
    EXPECT_TRUE(dots->isVisible());
    EXPECT_EQ(dots->getSelectedIndex(), 0);

    list->showPage(0, false, false); // entering the stage showed page 0 already
    list->showPage(2, false, false);
    list->showPage(2, false, false);
    list->showPrevPage();
    // Four calls produce two entries: asking for the page already shown, first 0 and then 2 again,
    // reports nothing. Each pair holds the new page followed by the old one.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 0}, {1, 2}}));
    EXPECT_EQ(dots->getSelectedIndex(), 1);

    // A single page hides the dots.
    auto* single = addList<RKHScrollLayer>(makeItems(1), {0, 0, 200, 100});
    RKTrackBar* hidden = RKTrackBar::create();
    hidden->setSpriteFile("img/dot.png", "img/dot.png", 1, 5);
    single->setPageChangedTrackbar(hidden);
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(ScrollLayoutTest, LazyLoadingShowsOnlyThePageAndItsNeighbours) {
    RKHScrollLayer* list = RKHScrollLayer::create();
    // The fourth argument switches lazy loading on. Two items fill a page here, so items 2p and 2p
    // + 1 belong to page p.
    list->initWithItems(makeItems(12), {0, 0, 200, 100}, nullptr, true, 255, engine::Color3B::WHITE, false, false,
                        false, 0, 0);
    ASSERT_EQ(list->getPageCount(), 6);
    // Writes one character per item: L for visible and loaded, v for visible without an image, and
    // a dot for hidden, whether loaded or not.
    auto loadedAndShown = [&] {
        std::string state;
        for (int i = 0; i < 12; ++i) {
            state += node(list, i)->isVisible() ? (node(list, i)->loads > 0 ? 'L' : 'v') : '.';
        }
        return state;
    };
    // Entering the stage shows the first page once.
    scene->addChild(list);
    EXPECT_EQ(loadedAndShown(), "LLLL........");
    list->removeFromParent();
    scene->addChild(list);
    // Entering the stage a second time must not load again, so the count stays at 1.
    EXPECT_EQ(node(list, 0)->loads, 1);

    list->showPage(3, true, false);
    // Hidden items keep the images they had.
    EXPECT_EQ(loadedAndShown(), "....LLLLLL..");
    EXPECT_EQ(node(list, 0)->loads, 1);

    list->showPageAndHideOther(5);
    // This call leaves the neighbours out, so page 5 alone shows items 10 and 11.
    EXPECT_EQ(loadedAndShown(), "..........LL");
}

TEST_F(ScrollLayoutTest, ClicksSelectItemsInsideTheTouchRectangleOnly) {
    // The window shows x 0 to 250; item 2 lies at 200 to 300 and item 3 beyond the window.
    auto* list = addList<RKHScrollLayer>(makeItems(4), {0, 0, 250, 100}, 0, false);
    list->setSelectableItems(true);
    // Rebuilding from the list's own items runs the initialisation again with selection now
    // switched on.
    list->initWithItems(list->getItems(), {0, 0, 250, 100}, nullptr, false, 255, engine::Color3B::WHITE, false, false,
                        false, 0, 0);
    std::vector<int> clicked;
    list->setOnItemClick([&](engine::Node* item, RKTouchEvent* event) {
        // The simulated click below carries no event, so this would fail if that click reached the
        // handler.
        ASSERT_NE(event, nullptr);
        clicked.push_back(item->getTag());
    });

    tap(1, {50, 50});
    tap(2, {150, 50});
    EXPECT_EQ(list->getSelectedItem(), 1);
    EXPECT_EQ(list->getPreSelectedItem(), 0);
    EXPECT_TRUE(node(list, 1)->isSelected());
    EXPECT_FALSE(node(list, 0)->isSelected());

    tap(3, {350, 50}); // on item 3, outside the window
    list->onItemClick(node(list, 2), nullptr); // a simulated click without an event
    // Neither the tap outside the window nor the click without an event is reported, and neither
    // changes the selection.
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
    EXPECT_EQ(list->getSelectedItem(), 1);

    // An index outside the items clears the selection and is kept as it is.
    list->setSelectedItem(7);
    EXPECT_FALSE(node(list, 1)->isSelected());
    EXPECT_EQ(list->getSelectedItem(), 7);
    EXPECT_EQ(list->getPreSelectedItem(), 1);
    EXPECT_EQ(list->getItem(7), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    // The scene is no item's node, so the lookup answers null. The casts make the argument a plain
    // node pointer, which selects the lookup by node.
    EXPECT_EQ(list->getItem(static_cast<engine::Node*>(scene)), nullptr);
    EXPECT_EQ(list->getItem(static_cast<engine::Node*>(node(list, 2))), list->getItem(2));
}

TEST_F(ScrollLayoutTest, BackgroundStaysHeldAcrossRebuilds) {
    auto* list = addList<RKHScrollLayer>(makeItems(3), {0, 0, 250, 100});
    ItemNode* first = ItemNode::create();
    list->setBackground(first, 5, 6);
    EXPECT_EQ(first->getParent(), list);
    EXPECT_EQ(first->getLocalZOrder(), RKScrollLayer::BACKGROUND_Z_ORDER);
    EXPECT_EQ(first->getPosition(), Vec2(5, 6));

    // Rebuilding removes every child, the background among them; the list still holds it.
    list->initWithItems(list->getItems(), {0, 0, 250, 100}, nullptr, false, 255, engine::Color3B::WHITE, false, false,
                        false, 0, 0);
    // After the drain the pool no longer holds the background, and the rebuild has taken it out of
    // the children, so the list's own reference is what keeps it alive.
    engine::AutoreleasePool::current().drain();
    const engine::WeakPtr<engine::Node> held(first);
    ASSERT_TRUE(held);

    ItemNode* second = ItemNode::create();
    list->setBackground(second, 0, 0);
    EXPECT_EQ(second->getParent(), list);
    list->setBackground(nullptr, 0, 0);
    // The parent is read before the next drain, while the pool still keeps the second node alive.
    EXPECT_EQ(second->getParent(), nullptr);
    engine::AutoreleasePool::current().drain();
    // Replacing the first background ended the list's hold on it, so it is gone once the pool is
    // empty.
    EXPECT_FALSE(held);
}

TEST_F(ScrollLayoutTest, LayoutBackgroundStaysPutWhileTheContentScrolls) {
    auto* list = addList<RKHScrollLayer>(makeItems(6), {0, 0, 200, 100});
    engine::Node* background = engine::Node::create();
    // The tag picks out the node to be locked; the node with tag 7 shows that other protected
    // children are left alone.
    list->getProtectedNode()->addChild(background, 0, RKScrollLayer::LAYOUT_BACKGROUND_TAG);
    engine::Node* other = engine::Node::create();
    list->getProtectedNode()->addChild(other, 0, 7);
    list->lockLayerJsonBackground();

    list->setPositionX(-150);
    // The background's position is corrected as frames run, not inside setPositionX, so one frame
    // has to pass.
    step();
    // The window's centre is (100, 50). With the list shifted by -150, the background needs x 100
    // + 150 = 250 to stay in place on screen.
    EXPECT_EQ(background->getPosition(), Vec2(250, 50));
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
}

TEST_F(ScrollLayoutTest, ItemsFromImageFilesAreScaledSprites) {
    writePng(resourceDir() / "img/a.png", 40, 20);
    writePng(resourceDir() / "img/b.png", 10, 30);
    // The numbers after the file names are the position (3, 4) and the scale 2, so the 40 x 20
    // picture becomes an item of 80 x 40.
    const engine::Vector<RKScrollItem> items =
        RKScrollItem::create({"img/a.png", "img/missing.png", "img/b.png"}, 3, 4, 2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items.at(0)->getWidth(), 80);
    EXPECT_FLOAT_EQ(items.at(0)->getHeight(), 40);
    EXPECT_FLOAT_EQ(items.at(1)->getWidth(), 20);
    // The missing file yields no item, but the tag still counts it: the third name keeps tag 2
    // although it is the second item.
    EXPECT_EQ(items.at(1)->getContentNode()->getTag(), 2);
    EXPECT_EQ(items.at(1)->getContentNode()->getPosition(), Vec2(3, 4));
    EXPECT_EQ(items.at(1)->getContentBase()->nodeInstance(), items.at(1)->getContentNode());
    // Without a node there is no item to build, so creation answers null.
    EXPECT_EQ(RKScrollItem::create(nullptr, 1, 1), nullptr);
}

} // namespace
} // namespace scroll_test
