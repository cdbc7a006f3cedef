/*
 * Sends simulated fingers into nodes of a running scene and compares the results: the callback
 * log, the node's state and the drag lock in RKBase::globalMovingTouchId. Each case adds nodes,
 * gives them handlers through record, recordDrag or directly, then plays touches by id. The
 * handlers matter beyond logging, since a node without click or drag handling turns touches away.
 * Recorded handlers append to one shared calls vector, so the order across nodes is checked too.
 */
#include "engine/core/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "framework/nodes/RKTouchEvent.h"
#include "framework/platform/RKUtils.h"
#include "tests/framework/nodes/TouchFixture.h"

#include <cmath>

using engine::Vec2;
using Calls = std::vector<std::string>;

namespace {

using TouchProtocol = TouchFixture;

// The refusal comes before the touch-able handler is consulted, so asked stays 0 although that
// handler would accept. An ended handler alone does not make the node clickable; switching zoom on
// does.
TEST_F(TouchProtocol, NodeNeitherClickAbleNorMoveAbleRefusesAndZoomMakesItClickAble) {
    TestTouchNode* node = addNode({100, 100});
    int asked = 0;
    node->setOnTouchAble([&](engine::Node*, RKTouchEvent*) { return ++asked, true; });
    node->setOnTouchEnded([&](engine::Node*, RKTouchEvent*) { calls.push_back("ended"); });
    tap(1, {150, 150});
    EXPECT_EQ(asked, 0);

    node->setZoomAble(true);
    EXPECT_TRUE(node->isClickAble());
    tap(1, {150, 150});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(calls, Calls{"ended"});
}

// Travel is compared per axis, not as a distance: (14.9, 14.9) is about 21 units long and still
// clicks. All end points stay inside the node's 300 to 400 square, so only the travel can cost the
// click.
TEST_F(TouchProtocol, ClickToleranceIsStrictFifteenUnitsOnEachAxis) {
    struct Case {
        Vec2 travel;
        bool click;
    };
    for (const Case& c : {Case{{14.9f, 14.9f}, true}, Case{{15, 0}, false}, Case{{0, -15}, false},
                          Case{{-14.9f, 0}, true}}) {
        TestTouchNode* node = addNode({300, 300});
        int clicks = 0;
        node->setOnClick([&](engine::Node*, RKTouchEvent*) { ++clicks; });
        touchBegan(1, {350, 350});
        touchMoved(1, Vec2(350, 350) + c.travel);
        touchEnded(1, Vec2(350, 350) + c.travel);
        EXPECT_EQ(clicks, c.click ? 1 : 0) << c.travel.x << "," << c.travel.y;
        node->removeFromParent();
    }
}

// The window includes its limit: 15 frames (250 ms) still make a double click, 16 (about 267 ms)
// do not. A double click opens a new window like a single one, so the third tap is a double again.
TEST_F(TouchProtocol, DoubleClickCountsFromThePreviousClickOfEitherKind) {
    TestTouchNode* node = addNode({100, 100});
    record(node, "n");
    node->setOnDoubleClick([&](engine::Node*, RKTouchEvent*) { calls.push_back("n:double"); });
    auto tapOnly = [&] {
        calls.clear();
        tap(1, {150, 150});
        // A tap logs able, then the kind of click, then ended, so index 1 holds the kind.
        return calls.at(1);
    };
    EXPECT_EQ(tapOnly(), "n:click");
    step(15); // exactly 250 ms
    EXPECT_EQ(tapOnly(), "n:double");
    step(15);
    EXPECT_EQ(tapOnly(), "n:double");
    step(16);
    EXPECT_EQ(tapOnly(), "n:click");

    node->setOnDoubleClick(nullptr);
    step(1);
    EXPECT_EQ(tapOnly(), "n:click");
}

// Relative mode adds the step since the previous touch point, so the last move adds only (10, 5)
// to (110, 100). Absolute mode measures from where the touch began and adds the whole (30, 5) to
// (100, 100).
TEST_F(TouchProtocol, VetoedStepIsLostInRelativeModeAndCaughtUpInAbsoluteMode) {
    for (bool relative : {true, false}) {
        TestTouchNode* node = addNode({100, 100});
        node->setRelativeMove(relative);
        int step = 0;
        node->setOnWillMoveTo([&](engine::Node*, RKTouchEvent*) { return ++step != 2; });
        touchBegan(1, {150, 150});
        touchMoved(1, {160, 150}); // accepted: +10
        touchMoved(1, {170, 150}); // vetoed
        EXPECT_EQ(node->getPosition(), Vec2(110, 100));
        touchMoved(1, {180, 155});
        EXPECT_EQ(node->getPosition(), relative ? Vec2(120, 105) : Vec2(130, 105));
        touchEnded(1, {180, 155});
        node->removeFromParent();
    }
}

// The x range is 50 to 50 and the y range 50 to 150. The first move asks for (200, 350) and gets
// (50, 150); the second asks for (200, -50) and gets (50, 50).
TEST_F(TouchProtocol, MoveAbleRectClampsAndZeroWidthPinsX) {
    TestTouchNode* node = addNode({100, 100});
    recordDrag(node, "n");
    node->setMoveAbleRect({50, 50, 0, 100});
    touchBegan(1, {150, 150});
    touchMoved(1, {250, 400});
    EXPECT_EQ(node->getPosition(), Vec2(50, 150));
    touchMoved(1, {250, 0});
    EXPECT_EQ(node->getPosition(), Vec2(50, 50));
    touchEnded(1, {250, 0});

    // An all-zero rect lifts the limit instead of pinning the node to the origin: from (50, 50)
    // the travel of (425, 625) arrives in full.
    node->setMoveAbleRect(engine::Rect::ZERO);
    touchBegan(1, {75, 75});
    touchMoved(1, {500, 700});
    EXPECT_EQ(node->getPosition(), Vec2(475, 675));
    touchEnded(1, {500, 700});
}

// Clamping precedes the handler: the drag asks for (150, 110) and the handler sees (120, 110). The
// node then goes to what the event holds on return, hence y 7.
TEST_F(TouchProtocol, WillMoveToSeesTheClampedTargetAndMayChangeIt) {
    TestTouchNode* node = addNode({100, 100});
    node->setMoveAbleRect({0, 0, 120, 120});
    Vec2 seen;
    node->setOnWillMoveTo([&](engine::Node*, RKTouchEvent* e) {
        seen = {e->x, e->y};
        e->y = 7;
        return true;
    });
    touchBegan(1, {150, 150});
    touchMoved(1, {200, 160});
    EXPECT_EQ(seen, Vec2(120, 110));
    EXPECT_EQ(node->getPosition(), Vec2(120, 7));
    touchEnded(1, {200, 160});
}

// With both axes off will-move is skipped, and moving gets the finger's point in the parent's
// space: 200 - 40 = 160. A normal drag would have reported the target (150, 180) instead.
TEST_F(TouchProtocol, WithoutMoveAxesADragReportsTheRawPointAndNeverMoves) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(40, 0);
    scene->addChild(parent);
    TestTouchNode* node = addNode({100, 100}, parent);
    recordDrag(node, "n");
    node->setHorizontalMove(false);
    node->setVerticalMove(false);
    Vec2 point;
    node->setOnMoving([&](engine::Node*, RKTouchEvent* e) { point = {e->x, e->y}, calls.push_back("n:moving"); });
    touchBegan(1, {150, 150});
    touchMoved(1, {200, 230});
    EXPECT_EQ(calls, Calls{"n:moving"});
    EXPECT_EQ(point, Vec2(160, 230));
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    touchEnded(1, {200, 230});
}

// The lock holds the id of the dragging touch, or -1 when free. While touch 1 holds it, nodes that
// respect the lock refuse other fingers.
TEST_F(TouchProtocol, OneDragAtATimeUnlessTheNodeIgnoresTheLock) {
    TestTouchNode* a = addNode({0, 0});
    TestTouchNode* b = addNode({200, 0});
    TestTouchNode* c = addNode({400, 0});
    for (TestTouchNode* n : {a, b, c}) {
        recordDrag(n, "");
    }
    touchBegan(1, {50, 50});
    EXPECT_EQ(RKBase::globalMovingTouchId, 1);
    touchBegan(2, {250, 50});
    EXPECT_FALSE(b->isTouching());

    // A node that ignores the lock may take a second finger, but does not overwrite or release a's lock.
    b->setTouchOneNodeOnce(false);
    touchBegan(3, {250, 50});
    EXPECT_TRUE(b->isTouching());
    touchEnded(3, {250, 50});
    touchBegan(4, {450, 50});
    EXPECT_FALSE(c->isTouching());
    EXPECT_EQ(RKBase::globalMovingTouchId, 1);

    touchEnded(1, {50, 50});
    EXPECT_EQ(RKBase::globalMovingTouchId, -1);
    touchBegan(5, {450, 50});
    EXPECT_TRUE(c->isTouching());
    touchEnded(5, {450, 50});
}

// The item does not swallow, so the list behind it is offered the same touch and refuses. That
// refusal must not clear the lock the item took under the same id, or the third node would be
// asked about touch 2 and log "third:able".
TEST_F(TouchProtocol, ListRefusingTheTouchItsItemTookLeavesTheItemsLock) {
    TestTouchNode* list = addNode({0, 0});
    list->setContentSize({400, 400});
    TestTouchNode* item = addNode({50, 50}, list);
    item->setTouchSwallowsTouches(false);
    recordDrag(item, "item");
    record(list, "list");
    list->setOnTouchAble([&](engine::Node*, RKTouchEvent*) { return calls.push_back("list:able"), false; });
    TestTouchNode* third = addNode({500, 500});
    record(third, "third");

    touchBegan(1, {100, 100});
    EXPECT_EQ(calls, Calls{"list:able"});
    EXPECT_EQ(RKBase::globalMovingTouchId, 1);
    touchBegan(2, {550, 550});
    touchMoved(1, {120, 100});
    EXPECT_EQ(item->getPosition(), Vec2(70, 50));
    touchEnded(1, {120, 100});
    EXPECT_EQ(calls, (Calls{"list:able", "item:will", "item:moving", "item:moveEnded"}));
    EXPECT_EQ(RKBase::globalMovingTouchId, -1);
}

// Once a touch is claimed, hiding or disabling the node no longer cuts it off. No click is logged
// because 50 units of travel exceed the tolerance.
TEST_F(TouchProtocol, HiddenOrDisabledAfterClaimingStillGetsMovesAndEnd) {
    TestTouchNode* node = addNode({100, 100});
    record(node, "n");
    recordDrag(node, "n");
    touchBegan(1, {150, 150});
    node->setVisible(false);
    touchMoved(1, {200, 150});
    node->setEnabled(false);
    touchEnded(1, {200, 150});
    EXPECT_EQ(calls, (Calls{"n:able", "n:will", "n:moving", "n:moveEnded", "n:ended"}));
}

// Neither finger travels, so the handlers make the difference: the node that also takes clicks
// gets ended without moveEnded, the drag-only node gets moveEnded. The pressed opacity of 200 must
// go back to 255 even on a disabled node.
TEST_F(TouchProtocol, ReleaseWhileDisabledEndsWithoutClickButOnlyMoveAbleStillGetsMoveEnded) {
    TestTouchNode* clickable = addNode({0, 0});
    record(clickable, "c");
    recordDrag(clickable, "c");
    touchBegan(1, {50, 50});
    EXPECT_EQ(clickable->getOpacity(), 200);
    clickable->setEnabled(false);
    touchEnded(1, {50, 50});
    EXPECT_EQ(clickable->getOpacity(), 255);
    EXPECT_EQ(calls, (Calls{"c:able", "c:ended"}));

    calls.clear();
    TestTouchNode* movable = addNode({200, 0});
    recordDrag(movable, "m");
    touchBegan(2, {250, 50});
    movable->setEnabled(false);
    touchEnded(2, {250, 50});
    EXPECT_EQ(calls, Calls{"m:moveEnded"});
}

// A touch cancelled without travel still counts as a click, and cancelled is reported ahead of
// click and ended.
TEST_F(TouchProtocol, CancelledTouchThatIsStillAClickFiresCancelledClickEnded) {
    TestTouchNode* node = addNode({100, 100});
    record(node, "n");
    touchBegan(1, {150, 150});
    touchCancelled(1, {150, 150});
    EXPECT_EQ(calls, (Calls{"n:able", "n:cancelled", "n:click", "n:ended"}));
    EXPECT_TRUE(logContains("touchCancelled: touch cancelled"));
}

// Cancelling inside the will-move handler overrides its true result, and neither moveEnded nor
// ended follows. This handler replaces the logging one from recordDrag, so no "n:will" appears.
TEST_F(TouchProtocol, CancelThisTouchDropsTheRestAndReleasesTheLock) {
    TestTouchNode* node = addNode({100, 100});
    record(node, "n");
    recordDrag(node, "n");
    node->setOnWillMoveTo([&](engine::Node*, RKTouchEvent* e) {
        node->cancelThisTouch(e->touch);
        return true;
    });
    touchBegan(1, {150, 150});
    touchMoved(1, {200, 150});
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(RKBase::globalMovingTouchId, -1);
    touchMoved(1, {250, 150});
    touchEnded(1, {250, 150});
    EXPECT_EQ(calls, Calls{"n:able"});
}

// The end is deferred: until the next tick the node ignores moves but keeps the lock, then the end
// handlers run and free it. The finger's own release afterwards must find nothing left to end.
TEST_F(TouchProtocol, EndThisTouchRunsTheEndPathOnceOnTheNextTick) {
    TestTouchNode* node = addNode({100, 100});
    record(node, "n");
    recordDrag(node, "n");
    touchBegan(1, {150, 150});
    touchMoved(1, {200, 150});
    calls.clear();
    node->endThisTouch(nullptr);
    touchMoved(1, {260, 150});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(RKBase::globalMovingTouchId, 1);
    step(1);
    EXPECT_EQ(calls, (Calls{"n:moveEnded", "n:ended"}));
    EXPECT_EQ(RKBase::globalMovingTouchId, -1);
    EXPECT_EQ(node->getOpacity(), 255);
    touchEnded(1, {260, 150});
    step(1);
    EXPECT_EQ(calls.size(), 2u);
}

// Ending the touch while it is still being offered overrides the true result and queues nothing; a
// leftover end would show up during step(2) or at the release.
TEST_F(TouchProtocol, EndThisTouchInsideTouchAbleDropsTheTouchAndEndsNothingLater) {
    TestTouchNode* node = addNode({100, 100});
    record(node, "n");
    node->setOnTouchAble([&](engine::Node*, RKTouchEvent* e) {
        node->endThisTouch(e->touch);
        return true;
    });
    touchBegan(1, {150, 150});
    EXPECT_FALSE(node->isTouching());
    EXPECT_EQ(RKBase::globalMovingTouchId, -1);
    step(2);
    touchEnded(1, {150, 150});
    EXPECT_TRUE(calls.empty());

    // A later touch is handled normally.
    node->setOnTouchAble(nullptr);
    tap(2, {150, 150});
    EXPECT_EQ(calls, (Calls{"n:click", "n:ended"}));
}

TEST_F(TouchProtocol, EndTouchesEventEndsEachNodesOwnTouch) {
    TestTouchNode* a = addNode({0, 0});
    TestTouchNode* b = addNode({200, 0});
    std::vector<int> endedIds;
    for (TestTouchNode* n : {a, b}) {
        n->setTouchOneNodeOnce(false);
        n->setOnClick([](engine::Node*, RKTouchEvent*) {});
        n->setOnTouchEnded([&](engine::Node*, RKTouchEvent* e) { endedIds.push_back(e->touch->getId()); });
    }
    // Sent while nothing is touched, the event must not leave an end pending that would hit the
    // touches begun later.
    engine::EventDispatcher::getInstance()->dispatchCustomEvent(EndTouchesEvent);
    step(1);
    EXPECT_TRUE(endedIds.empty());

    touchBegan(1, {50, 50});
    touchBegan(2, {250, 50});
    engine::EventDispatcher::getInstance()->dispatchCustomEvent(EndTouchesEvent);
    step(1);
    EXPECT_EQ(endedIds, (std::vector<int>{1, 2}));
    touchEnded(1, {50, 50});
    touchEnded(2, {250, 50});
    EXPECT_EQ(endedIds.size(), 2u);
}

// The first move with two fingers down only records their distance. The factors fit 1 + 2 *
// (change in distance) / 768, so the second case asks for 1.9 * 1.2 = 2.28 and is held to 2. In
// the last two cases the lower limit 0.5 applies to the size of the scale, while the starting sign
// is kept.
TEST_F(TouchProtocol, PinchZoomTakesABaselineThenScalesWithinLimitsKeepingTheSign) {
    // The second finger's x at the baseline and at the step; the first finger stays at x 150 and the
    // window is 768 wide, so 150 -> 265.2 gives a factor of 1.3 and 500 -> 0 a negative one.
    struct Case {
        float scale;
        float baselineX;
        float stepX;
        float expected;
    };
    for (const Case& c : {Case{1.0f, 300, 415.2f, 1.3f}, Case{1.9f, 300, 376.8f, 2.0f}, Case{-1.0f, 300, 415.2f, -1.3f},
                          Case{-1.0f, 650, 150, -0.5f}, Case{1.0f, 650, 150, 0.5f}}) {
        TestTouchNode* node = addNode({100, 100});
        node->setCustomizeTouchRect({0, 0, 768, 1363}, false); // a flipped node lies left of its position
        node->setZoomAble(true);
        node->setScaleX(c.scale);
        node->setScaleY(c.scale);
        touchBegan(1, {150, 150});
        touchBegan(2, {250, 150});
        touchMoved(2, {c.baselineX, 150});
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scale);
        touchMoved(2, {c.stepX, 150});
        EXPECT_NEAR(node->getScaleX(), c.expected, 1e-4) << c.scale << " " << c.stepX;
        EXPECT_EQ(node->getScaleX(), node->getScaleY());
        touchEnded(2, {300, 150});
        touchEnded(1, {150, 150});
        node->removeFromParent();
    }
}

// Finger 3 repeats the baseline and step that scaled the node before, and the scale must not
// change. Finger 1 then travels just 10 units, within the click tolerance, yet the earlier pinch
// rules out the click.
TEST_F(TouchProtocol, AfterAPinchTheTouchDragsOnEndsWithoutClickAndStartsNoSecondPinch) {
    TestTouchNode* node = addNode({100, 100});
    node->setContentSize({400, 400});
    record(node, "n");
    recordDrag(node, "n");
    node->setZoomAble(true);
    touchBegan(1, {150, 150});
    touchBegan(2, {250, 150});
    touchMoved(2, {300, 150});
    touchMoved(2, {400, 150});
    const float scale = node->getScaleX();
    touchEnded(2, {400, 150});
    touchBegan(3, {350, 150});
    touchMoved(3, {300, 150});
    touchMoved(3, {450, 150});
    EXPECT_EQ(node->getScaleX(), scale);
    touchEnded(3, {450, 150});
    calls.clear();
    touchMoved(1, {160, 150});
    touchEnded(1, {160, 150});
    EXPECT_EQ(calls, (Calls{"n:will", "n:moving", "n:moveEnded", "n:ended"}));
}

// Rotation counts clockwise, finger angles anticlockwise. The baseline angle is atan(101 / 100) =
// 45.2847 degrees, so reaching 90 turns the node by -44.7153, stored as 315.2847.
TEST_F(TouchProtocol, PinchRotationFollowsTheAngleAndTwoFingersOnOnePointGiveNoNaN) {
    TestTouchNode* node = addNode({100, 100});
    node->setContentSize({400, 400});
    node->setRotateAble(true);
    touchBegan(1, {200, 200});
    touchBegan(2, {300, 300});
    touchMoved(2, {300, 300}); // distance baseline
    touchMoved(2, {300, 301}); // angle baseline, about 45 degrees
    touchMoved(2, {200, 301}); // straight up: 90 degrees, so the node turns 44.72 anticlockwise
    EXPECT_NEAR(node->getRotation(), 360 - 44.7153, 1e-3);
    touchMoved(2, {200, 200}); // on the first finger: no angle
    EXPECT_NEAR(node->getRotation(), 360 - 44.7153, 1e-3);
    touchMoved(2, {300, 200}); // apart again: a new distance baseline only
    EXPECT_NEAR(node->getRotation(), 360 - 44.7153, 1e-3);
    touchMoved(2, {400, 200}); // 0 degrees: 90 clockwise, wrapped past 360
    // The 90 degrees from before the fingers met is still the reference: 315.2847 + 90 = 405.2847,
    // less one turn.
    EXPECT_NEAR(node->getRotation(), 45.2847, 1e-3);
    touchEnded(2, {300, 200});
    touchEnded(1, {200, 200});
}

// The fingers' midpoint (150, 150) lies 50 units into the node, and 50 / 200 gives 0.25. A zero
// width allows no such division, so the x anchor is 0. The position has to shift along with the
// anchor to keep the corner still.
TEST_F(TouchProtocol, ReAnchorKeepsTheNodeInPlaceAndAZeroSizeGivesAFiniteAnchor) {
    for (engine::Size size : {engine::Size{200, 200}, engine::Size{0, 200}}) {
        TestTouchNode* node = addNode({100, 100});
        node->setContentSize(size);
        node->setCustomizeTouchRect({0, 0, 200, 200}, true);
        node->setZoomAble(true, true);
        const Vec2 cornerBefore = node->convertToWorldSpace({0, 0});
        touchBegan(1, {120, 140});
        touchBegan(2, {180, 160});
        const Vec2 anchor = node->getAnchorPoint();
        EXPECT_TRUE(std::isfinite(anchor.x) && std::isfinite(anchor.y));
        EXPECT_FLOAT_EQ(anchor.y, 0.25f);
        EXPECT_FLOAT_EQ(anchor.x, size.width > 0 ? 0.25f : 0.0f);
        const Vec2 cornerAfter = node->convertToWorldSpace({0, 0});
        EXPECT_NEAR(cornerAfter.x, cornerBefore.x, 1e-3);
        EXPECT_NEAR(cornerAfter.y, cornerBefore.y, 1e-3);
        touchEnded(2, {180, 160});
        touchEnded(1, {120, 140});
        node->removeFromParent();
    }
}

// After the change of parent the node sits at (400, 400) in the world, away from the finger, yet
// the claimed touch continues and adds its 20 units in the new parent's space.
TEST_F(TouchProtocol, NodeMovedToAnotherParentMidDragKeepsItsMovesAndEnd) {
    engine::Node* other = engine::Node::create();
    other->setPosition(300, 300);
    scene->addChild(other);
    TestTouchNode* node = addNode({100, 100});
    record(node, "n");
    recordDrag(node, "n");
    touchBegan(1, {150, 150});

    // Automatic registration is off during the move so that leaving and entering the scene does
    // not disturb the running touch. The extra reference keeps the node alive while it has no
    // parent.
    node->setAutoRegisterTouchEventListener(false, true);
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParentAndCleanup(false);
    other->addChild(node);
    node->setAutoRegisterTouchEventListener(true, true);

    touchMoved(1, {170, 150});
    EXPECT_EQ(node->getPosition(), Vec2(120, 100));
    touchEnded(1, {170, 150});
    EXPECT_EQ(calls, (Calls{"n:able", "n:will", "n:moving", "n:moveEnded", "n:ended"}));
    EXPECT_EQ(RKBase::globalMovingTouchId, -1);
}

TEST_F(TouchProtocol, NodeDestroyedInsideItsOwnCallbackIsSafe) {
    // Only the parent holds each node, so removing it from inside the callback destroys it as soon as
    // the handler lets go.
    TestTouchNode* clicked = addNode({0, 0});
    // Drops the pool's reference from creation, leaving the parent as the sole owner.
    engine::AutoreleasePool::current().drain();
    clicked->setOnClick([](engine::Node* n, RKTouchEvent*) { n->removeFromParent(); });
    tap(1, {50, 50});
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    TestTouchNode* dragged = addNode({0, 0});
    engine::AutoreleasePool::current().drain();
    // Returning true asks for a move although the node has just been removed; the lock must still
    // end up free.
    dragged->setOnWillMoveTo([](engine::Node* n, RKTouchEvent*) {
        n->removeFromParent();
        return true;
    });
    touchBegan(2, {50, 50});
    touchMoved(2, {80, 50});
    touchEnded(2, {80, 50});
    EXPECT_EQ(RKBase::globalMovingTouchId, -1);
}

// The end is still queued when the node is destroyed, and step(2) would let it fire. The lock is
// checked before any tick because destruction itself has to free it.
TEST_F(TouchProtocol, DestroyingATouchedNodeReleasesTheLockAndDropsItsPendingEnd) {
    TestTouchNode* node = addNode({0, 0});
    recordDrag(node, "n");
    node->setAutoRegisterTouchEventListener(false);
    touchBegan(1, {50, 50});
    node->endThisTouch(nullptr);
    node->removeFromParent();
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(RKBase::globalMovingTouchId, -1);
    step(2);
    touchEnded(1, {50, 50});
    EXPECT_TRUE(calls.empty());
}

// The parent's scale separates the spaces: 20 world units of x travel give startDx 10, while
// worldDy stays at 60. Back at the starting height worldDy is 0, largestWorldDy keeps the peak and
// stepDy covers the last move alone.
TEST_F(TouchProtocol, TouchAbleEventHasNoTravelAndMovesReportTravel) {
    engine::Node* parent = engine::Node::create();
    parent->setScale(2);
    scene->addChild(parent);
    TestTouchNode* node = addNode({50, 50}, parent);
    std::vector<RKTouchEvent> events;
    node->setOnTouchAble([&](engine::Node*, RKTouchEvent* e) { return events.push_back(*e), true; });
    node->setOnMoving([&](engine::Node*, RKTouchEvent* e) { events.push_back(*e); });
    touchBegan(1, {150, 150});
    touchMoved(1, {170, 210});
    touchMoved(1, {170, 150});
    touchEnded(1, {170, 150});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].worldDx, 0);
    EXPECT_EQ(events[0].largestWorldDy, 0);
    EXPECT_EQ(events[0].elapsed, 0);
    EXPECT_EQ(events[1].startDx, 10); // parent space, scale 2
    EXPECT_EQ(events[1].worldDy, 60);
    EXPECT_EQ(events[2].worldDy, 0);
    EXPECT_EQ(events[2].largestWorldDy, 60);
    EXPECT_EQ(events[2].stepDy, -60);
}

} // namespace
