/*
 * Edits horizontal and vertical scroll lists by inserting and removing items on a virtual clock.
 * Each test builds a list through the fixture, makes the edit, and checks what changes at once:
 * the item count, the tags and the scheduled key. It then advances time to check what waits for
 * the end of the move: final positions, the scroll range and the callback. Completion callbacks go
 * to one counter in the fixture, so a refused or cancelled edit shows up as a count that did not
 * grow.
 */
#include "engine/core/WeakPtr.h"
#include "tests/framework/nodes/scroll/ScrollFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace scroll_test {
namespace {

class ScrollEditTest : public ScrollFixture {
protected:
    // The callback captures the fixture, so it must not run after the test object is gone. It
    // counts completions rather than calls to the edit methods.
    RKScrollLayer::ListCallback countCalls() {
        return [this](RKScrollLayer* list) {
            EXPECT_NE(list, nullptr);
            ++callbacks;
        };
    }

    int callbacks = 0;
};

TEST_F(ScrollEditTest, RemovingAnItemClosesTheGapAndShrinksTheContentAfterTheDuration) {
    // Five items of 100 with 10 between them, left edges at 0, 110, 220, 330, 440.
    auto* list = addList<RKHScrollLayer>(makeItems(5), {0, 0, 250, 100}, 10);
    std::vector<engine::Node*> nodes;
    for (int i = 0; i < 5; ++i) {
        nodes.push_back(node(list, i));
    }
    const engine::WeakPtr<engine::Node> removed(nodes[2]);
    // Spacing is counted after each item, the last one included: 5 * (100 + 10) = 550, and 250 -
    // 550 = -300.
    ASSERT_FLOAT_EQ(list->getMinPosition(), -300);

    list->removeItem(2, 0.3f, true, countCalls());
    // Index 9 is outside the five items, so this call takes no key number and never reaches the
    // callback.
    list->removeItem(9, 0.3f, true, countCalls());
    // Insertions and removals share one counter; the first key of a run ends in 1.
    EXPECT_TRUE(list->isScheduled("scrollRemoveItemKey1"));
    EXPECT_FALSE(list->isScheduled("scrollRemoveItemKey2"));
    EXPECT_EQ(list->getItemCount(), 4);
    EXPECT_EQ(nodes[3]->getTag(), 2);
    EXPECT_EQ(nodes[4]->getTag(), 3);
    EXPECT_EQ(list->getItem(2)->getContentNode(), nodes[3]);
    // Draining drops the pool's references, so the weak pointer shows that the list gave up the
    // node before the gap had closed.
    engine::AutoreleasePool::current().drain();
    EXPECT_FALSE(removed);

    advance(0.2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FLOAT_EQ(list->getMinPosition(), -300);
    // Seven frames add about 0.117 s to the 0.2 s already passed, which is just beyond the
    // duration of 0.3 s.
    step(7);
    EXPECT_FLOAT_EQ(nodes[3]->getPositionX(), 220);
    EXPECT_FLOAT_EQ(nodes[4]->getPositionX(), 330);
    EXPECT_EQ(dynamic_cast<ItemNode*>(nodes[4])->getSavedPosition(), nodes[4]->getPosition());
    EXPECT_EQ(callbacks, 1);
    EXPECT_FLOAT_EQ(list->getMinPosition(), -190); // content 440
}

TEST_F(ScrollEditTest, RemovalOfSomethingNotInTheListDoesNothing) {
    auto* list = addList<RKHScrollLayer>(makeItems(3), {0, 0, 250, 100});
    auto* other = addList<RKHScrollLayer>(makeItems(3), {0, 0, 250, 100});
    list->removeItem(3, 0.1f, true, countCalls());
    list->removeItem(-1, 0.1f, true, countCalls());
    // The item is valid but belongs to another list, so the lookup has to go by identity and not
    // by a matching index.
    list->removeItem(other->getItem(1), 0.1f, true, countCalls());
    list->removeItem(other->getItem(1)->getContentNode(), 0.1f, true, countCalls());
    // The cast selects the overload that takes a node, since a bare nullptr could match more than
    // one pointer type.
    list->removeItem(static_cast<engine::Node*>(nullptr), 0.1f, true, countCalls());
    advance(0.5);
    EXPECT_EQ(list->getItemCount(), 3);
    EXPECT_EQ(list->getChildrenCount(), 3u);
    EXPECT_EQ(callbacks, 0);

    // By item and by node, the item at its index goes.
    list->removeItem(list->getItem(2), 0, false, countCalls());
    list->removeItem(list->getItem(0)->getContentNode(), 0, false, countCalls());
    // Even with a duration of 0 the callbacks are checked after frames have run.
    step(2);
    EXPECT_EQ(list->getItemCount(), 1);
    EXPECT_EQ(list->getChildrenCount(), 3u); // the nodes were kept
    EXPECT_EQ(callbacks, 2);
}

TEST_F(ScrollEditTest, InsertionMakesRoomAfterTheDelayAndAddsTheNodeAtTheEnd) {
    // Three centred items of 100: x 50, 150, 250.
    auto* list = addList<RKHScrollLayer>(makeItems(3, {100, 100}, {0.5f, 0.5f}), {0, 0, 250, 100});
    engine::Node* second = node(list, 1);
    engine::Node* third = node(list, 2);
    ItemNode* added = ItemNode::create({100, 100});
    added->setAnchorPoint({0.5f, 0.5f});
    added->setPosition(600, 30);
    scene->addChild(added);

    // Slot 1 spans x 100 to 200, so a centred node goes to 150, while y stays at the node's own
    // 30. The move waits 0.2 s and then lasts 0.3 s, ending at 0.5 s.
    const Vec2 point = list->insertItem(1, RKScrollItem::create(added, 100, 100), 0.3f, countCalls(), 0.2f);
    EXPECT_EQ(point, Vec2(150, 30));
    // A refused removal leaves the shared counter alone, which is why the addItem below gets key
    // 2.
    list->removeItem(5, 0.1f, false, countCalls());
    list->addItem(RKScrollItem::create(ItemNode::create(), 100, 100), 0.1f, nullptr, 0);
    EXPECT_TRUE(list->isScheduled("scrollInsertItemKey1"));
    EXPECT_TRUE(list->isScheduled("scrollInsertItemKey2"));
    EXPECT_EQ(added->getTag(), 1);
    EXPECT_EQ(second->getTag(), 2);
    EXPECT_EQ(third->getTag(), 3);

    advance(0.15);
    EXPECT_FLOAT_EQ(second->getPositionX(), 150); // still waiting
    // At 0.35 s the neighbours are moving, but the new node still belongs to the scene; it changes
    // parent when the move ends.
    advance(0.2);
    EXPECT_GT(second->getPositionX(), 150);
    EXPECT_EQ(added->getParent(), scene);
    advance(0.2);
    EXPECT_FLOAT_EQ(second->getPositionX(), 250);
    EXPECT_FLOAT_EQ(third->getPositionX(), 350);
    EXPECT_EQ(added->getParent(), list);
    EXPECT_EQ(added->getPosition(), Vec2(150, 30));
    EXPECT_EQ(added->getSavedPosition(), added->getPosition());
    EXPECT_EQ(callbacks, 1);
    EXPECT_FLOAT_EQ(list->getMinPosition(), -250); // content 500
}

TEST_F(ScrollEditTest, InsertionPointsAtTheFrontInTheMiddleAndAtTheEnd) {
    struct Case {
        int index;
        float x;
        int tag;
    };
    // A 60-wide node in a slot of 100 after three slots of 100, starting at the window's 20.
    const std::vector<Case> cases{{-5, 50, 0}, {0, 50, 0}, {2, 270, 2}, {3, 390, 3}, {99, 390, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto* list = addList<RKHScrollLayer>(makeItems(3), {20, 0, 250, 100});
        ItemNode* added = ItemNode::create({60, 40});
        const Vec2 point = list->insertItem(c.index, RKScrollItem::create(added, 100, 40), 0, nullptr, 0);
        EXPECT_FLOAT_EQ(point.x, c.x);
        EXPECT_EQ(list->getItem(c.tag)->getContentNode(), added);
        list->removeFromParent();
    }

    // A column counts down from the top of its window.
    auto* column = addList<RKVScrollLayer>(makeItems(2), {0, 0, 100, 300});
    // The third slot runs from y 100 down to 0, and 30 is half the node's height above its lower
    // edge.
    EXPECT_FLOAT_EQ(column->addItem(RKScrollItem::create(ItemNode::create({80, 60}), 100, 100), 0, nullptr, 0).y, 30);
    EXPECT_EQ(column->addItem(nullptr, 0, nullptr, 0), Vec2());
    EXPECT_EQ(column->getItemCount(), 3);
}

TEST_F(ScrollEditTest, PendingInsertionLetsGoOfItsNodeWhenTheListIsCleanedUp) {
    engine::WeakPtr<engine::Node> pending;
    {
        auto* list = addList<RKVScrollLayer>(makeItems(2), {0, 0, 100, 300});
        ItemNode* added = ItemNode::create();
        pending = added;
        list->addItem(RKScrollItem::create(added, 100, 100), 0.3f, countCalls(), 0);
        // One frame runs first, so the cleanup meets an insertion that is already under way.
        step();
        list->removeFromParentAndCleanup(true);
    }
    engine::AutoreleasePool::current().drain();
    EXPECT_FALSE(pending);
    // This passes the full 0.3 s, so a schedule that had survived the cleanup would have fired by
    // now.
    advance(0.5);
    EXPECT_EQ(callbacks, 0);
}

} // namespace
} // namespace scroll_test
