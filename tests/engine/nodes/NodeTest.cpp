/*
 * Exercises the node tree: draw order, transforms, cascaded colour, lifecycle, timers, listeners,
 * camera masks and parenthood. Most tests build a small tree, act on it and read either the node's
 * state or a journal into which the recording nodes write their steps in call order. Tests that
 * need a stage start a scene first and then advance the frames by hand. Created nodes belong to
 * the autorelease pool until something retains them, so tests that depend on the moment of
 * destruction drain the pool themselves.
 */
#include "engine/core/AutoreleasePool.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/engine/nodes/RecordingNode.h"
#include "tests/support/DirectorFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace engine {
namespace {

using test::RecordingNode;
using ::testing::ElementsAre;

// The nodes from make() all write into this one journal, so its order shows how their calls
// interleave. A test that looks at a single phase clears it first.
class NodeTest : public test::DirectorFixture {
protected:
    RecordingNode* make(const std::string& name) { return RecordingNode::create(name, &journal); }
    std::vector<std::string> journal;
};

// The children are drawn in the order b, e (z -1), the parent, c (z 0), then d, a (z 1). Zero
// counts as in front of the parent. Without the reorder, a would come before d because it was
// added first.
TEST_F(NodeTest, DrawsChildrenByLocalZThenArrivalWithNegativeZBeforeTheParent) {
    RecordingNode* parent = make("parent");
    parent->addChild(make("a"), 1);
    parent->addChild(make("b"), -1);
    parent->addChild(make("c"), 0);
    parent->addChild(make("d"), 1);
    parent->addChild(make("e"), -1);
    // Reordering to an equal z puts the child after its equals.
    parent->reorderChild(parent->getChildByName("a"), 1);

    // A null renderer will do, since the recording nodes' draw does not touch it.
    parent->visit(nullptr, Mat4::identity(), 0);

    EXPECT_THAT(journal, ElementsAre("b draw", "e draw", "parent draw", "c draw", "d draw", "a draw"));
}

TEST_F(NodeTest, AnInvisibleNodeDrawsNeitherItselfNorItsChildren) {
    RecordingNode* parent = make("parent");
    RecordingNode* hidden = make("hidden");
    hidden->addChild(make("below"));
    parent->addChild(hidden);
    hidden->setVisible(false);

    parent->visit(nullptr, Mat4::identity(), 0);

    EXPECT_THAT(journal, ElementsAre("parent draw"));
}

// One row of the transform table. Each is applied to a node of 100 x 50 at (200, 300) that has no
// parent, so its world space is its parent's space.
struct TransformCase {
    const char* what;
    Vec2 anchor;
    bool ignoreAnchor;
    float scaleX, scaleY, rotation, skewX;
    Vec2 local;
    Vec2 expectedWorld;
};

// Does not derive from the director fixture, so the test drains the autorelease pool itself at its
// end.
class NodeTransformTest : public ::testing::TestWithParam<TransformCase> {};

TEST_P(NodeTransformTest, MapsNodePointsIntoTheParentAndBack) {
    const TransformCase& c = GetParam();
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setPosition(200, 300);
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setSkewX(c.skewX);

    // The point is mapped out and back again, so the inverse is checked with the same row. The
    // tolerance absorbs float rounding in the sines and cosines.
    Vec2 world = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.expectedWorld.x, 1e-3) << c.what;
    EXPECT_NEAR(world.y, c.expectedWorld.y, 1e-3) << c.what;
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.what;
    AutoreleasePool::current().drain();
}

// Scale and rotation act on the offset from the anchor, which is then added to (200, 300). With a
// centred anchor, the corner (100, 50) is offset by (50, 25). Scaling by 2 and 3 makes that (100,
// 75), hence (300, 375). Scaling by 2 and turning 90 degrees clockwise makes it (50, -100), hence
// (250, 200). A skew of 45 degrees moves x by the height times tan 45, so (0, 10) becomes (10,
// 10).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransformTest,
    ::testing::Values(
        TransformCase{"anchor at the bottom left", {0, 0}, false, 1, 1, 0, 0, {10, 20}, {210, 320}},
        TransformCase{"centred anchor is placed at the position", {0.5f, 0.5f}, false, 1, 1, 0, 0, {50, 25}, {200, 300}},
        TransformCase{"ignored anchor places the corner", {0.5f, 0.5f}, true, 1, 1, 0, 0, {0, 0}, {200, 300}},
        TransformCase{"scale about the anchor", {0.5f, 0.5f}, false, 2, 3, 0, 0, {100, 50}, {300, 375}},
        // 90 degrees clockwise takes (50, 25) from the anchor to (25, -50).
        TransformCase{"clockwise rotation", {0.5f, 0.5f}, false, 1, 1, 90, 0, {100, 50}, {225, 250}},
        TransformCase{"rotation after scale", {0.5f, 0.5f}, false, 2, 2, 90, 0, {100, 50}, {250, 200}},
        TransformCase{"skew x shifts by height", {0, 0}, false, 1, 1, 0, 45, {0, 10}, {210, 310}}));

TEST_F(NodeTest, ConvertsThroughEveryAncestorAndMeasuresTheBoundingBoxInTheParent) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(5, 5);
    child->setRotation(90);
    parent->addChild(child);

    // The child's anchor sits at (5, 5) in the parent, which scales by 2 and stands at (100, 100):
    // 100 + 2 x 5 = 110 on both axes. The child's own rotation does not move its anchor.
    Vec2 world = child->convertToWorldSpaceAR(Vec2::ZERO);
    EXPECT_NEAR(world.x, 110, 1e-3);
    EXPECT_NEAR(world.y, 110, 1e-3);
    Vec2 local = child->convertToNodeSpaceAR(Vec2{110, 110});
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);

    // Rotated a quarter turn, the 10 x 20 box lies 20 wide and 10 high around (5, 5).
    Rect box = child->getBoundingBox();
    // The box spans x from -5 to 15 and y from 0 to 10. It is measured in the parent's space, so
    // the parent's scale of 2 does not appear in it.
    EXPECT_NEAR(box.origin.x, -5, 1e-3);
    EXPECT_NEAR(box.origin.y, 0, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
}

TEST_F(NodeTest, ReportsATransformChangeUntilTheNextVisit) {
    RefPtr<Node> node = Node::create();
    // A new node starts out changed, so one visit is needed first to reach the clean state.
    node->visit(nullptr, Mat4::identity(), 0);
    EXPECT_FALSE(node->isTransformUpdated());

    node->setPosition(3, 4);
    EXPECT_TRUE(node->isTransformUpdated());
    node->visit(nullptr, Mat4::identity(), 0);
    EXPECT_FALSE(node->isTransformUpdated());
    // Element 12 of the column-major matrix is the x translation.
    EXPECT_EQ(node->getModelViewTransform().m[12], 3);

    // A parent's move reaches the child's model-view through the flags, though the child is clean.
    Node* child = Node::create();
    child->setPosition(1, 1);
    node->addChild(child);
    node->visit(nullptr, Mat4::identity(), 0);
    node->setPosition(10, 10);
    node->visit(nullptr, Mat4::identity(), 0);
    // The parent's 10 plus the child's 1. A child that looked only at its own flag would still
    // report the old sum, 3 + 1 = 4.
    EXPECT_EQ(child->getModelViewTransform().m[12], 11);
}

TEST_F(NodeTest, CascadesOpacityAndColourOnlyBelowParentsThatCascade) {
    RefPtr<Node> parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    Node* child = Node::create();
    child->setOpacity(128);
    child->setColor(Color3B(128, 255, 255));
    parent->addChild(child);
    Node* grandchild = Node::create();
    child->addChild(grandchild);

    // Displayed values are the products scaled back to a byte: 128 x 128 / 255 gives 64, and the
    // colour is multiplied the same way for each channel. The child's own opacity stays 128, so
    // the product can be worked out afresh whenever the parent changes.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    EXPECT_EQ(child->getOpacity(), 128);
    // The child does not cascade, so its child keeps its own values.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);

    // Switching the cascade off must update the children at once. Otherwise the child would keep
    // showing the 0 it took from the parent above.
    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));
}

TEST_F(NodeTest, AddingAndRemovingOnTheStageRunsTheLifecycleSteps) {
    Scene* scene = runScene();
    RecordingNode* parent = make("parent");
    parent->addChild(make("child"));

    scene->addChild(parent);
    // The whole subtree enters before any node is told that the entrance has finished. The parent
    // comes first in both rounds.
    EXPECT_THAT(journal, ElementsAre("parent enter", "child enter", "parent entered", "child entered"));
    EXPECT_TRUE(parent->getChildByName("child")->isRunning());

    journal.clear();
    // Removal gives up the scene's reference, so this one keeps the parent alive for the checks
    // that follow.
    RefPtr<Node> keep(parent);
    parent->removeFromParentAndCleanup(false);
    // Passing false leaves the cleanup step out, so the timers of a removed node survive and it
    // can be added again.
    EXPECT_THAT(journal, ElementsAre("parent exiting", "child exiting", "parent exit", "child exit"));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);

    journal.clear();
    parent->removeChildByName("child");
    EXPECT_THAT(journal, ElementsAre("child cleanup")) << "an off-stage child gets no exit steps";
}

// Calls onEnter alone, so the parent is running but its entrance has not finished. The late child
// gets no "entered" yet, because that step is to come with the parent's own. The closing onExit
// takes the parent off the stage again.
TEST_F(NodeTest, AChildAddedBeforeTheParentsEntranceFinishedOnlyEnters) {
    RecordingNode* parent = make("parent");
    parent->onEnter();
    parent->addChild(make("late"));
    EXPECT_THAT(journal, ElementsAre("parent enter", "late enter"));
    parent->onExit();
}

TEST_F(NodeTest, TimersOfANodeOffTheStageWaitUntilItEnters) {
    Scene* scene = runScene();
    RefPtr<Node> node = Node::create();
    int runs = 0;
    // The timer has no interval given and runs once a frame, so the count equals the number of
    // steps taken while the node is on the stage and not paused.
    node->schedule([&runs](float) { ++runs; }, "count");

    step(3);
    EXPECT_EQ(runs, 0);

    scene->addChild(node.get());
    step(3);
    EXPECT_EQ(runs, 3);

    node->removeFromParentAndCleanup(false);
    step(2);
    EXPECT_EQ(runs, 3) << "paused again off the stage";
    // Removal without cleanup only pauses the timer, which is why the same timer goes on counting
    // after the node is added again.
    EXPECT_TRUE(node->isScheduled("count"));

    scene->addChild(node.get());
    // Adding the node again resumed its timers, so the pause has to come after it to hold them.
    node->pause();
    step(2);
    EXPECT_EQ(runs, 3);
    node->resume();
    step(1);
    EXPECT_EQ(runs, 4);

    node->removeFromParentAndCleanup(true);
    EXPECT_FALSE(node->isScheduled("count")) << "cleanup stops the timers";
}

TEST_F(NodeTest, UpdateRunsEveryFrameWhileScheduled) {
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    Scene* scene = runScene();
    auto* counter = new Counter();
    scene->addChild(counter);
    // The scene retained the counter when it was added, so releasing the reference from new leaves
    // the scene as its owner. The pointer stays usable while the counter is in the scene.
    counter->release();
    counter->scheduleUpdate();
    step(2);
    counter->unscheduleUpdate();
    step(2);
    EXPECT_EQ(counter->updates, 2);
}

TEST_F(NodeTest, ADestroyedNodeLeavesNoTimerOrListenerBehind) {
    int calls = 0;
    {
        RefPtr<Node> node = Node::create();
        // Draining the pool leaves the RefPtr as the only owner, so the node is destroyed right at
        // the end of the block and not at some later drain.
        AutoreleasePool::current().drain();
        // Puts the node on the stage so that its timer and listener are active. Otherwise they
        // would stay silent for being paused, and the test would show nothing about destruction.
        node->onEnter();
        node->schedule([&calls](float) { ++calls; }, "timer");
        auto* listener = EventListenerCustom::create("ping", [&calls](EventCustom*) { ++calls; });
        EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, node.get());
        EventDispatcher::getInstance()->dispatchCustomEvent("ping");
        // The one call comes from the listener, since no frame has run yet. The two steps and the
        // second event below would raise the count if the timer or the listener had outlived the
        // node.
        ASSERT_EQ(calls, 1);
    }
    step(2);
    EventDispatcher::getInstance()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, GetSceneFindsTheRootScene) {
    Scene* scene = runScene();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    scene->addChild(middle);
    middle->addChild(leaf);
    EXPECT_EQ(leaf->getScene(), scene);

    RefPtr<Node> loose = Node::create();
    // A tree whose root is not a scene gives null.
    EXPECT_EQ(loose->getScene(), nullptr);
}

TEST_F(NodeTest, LayersAndScenesPlaceTheirCornerAndANodeRetainsItsUserObject) {
    // These types ignore the anchor for their position, so the corner lands on (10, 20). With the
    // middle anchor applied to a size of 100 x 100, it would land on (-40, -30).
    for (Node* node : std::initializer_list<Node*>{Layer::create(), LayerColor::create(), Scene::create()}) {
        EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
        node->setContentSize(Size(100, 100));
        node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        node->setPosition(10, 20);
        EXPECT_EQ(node->convertToWorldSpace(Vec2::ZERO), Vec2(10, 20));
    }
    RefPtr<Node> node = Node::create();
    EXPECT_EQ(node->getTag(), Node::INVALID_TAG);
    EXPECT_FALSE(node->isIgnoreAnchorPointForPosition());
    WeakPtr<Node> object(Node::create());
    node->setUserObject(object.get());
    // After the drain only the node's own reference holds the object. Setting null then gives up
    // that reference, and the weak pointer turns empty.
    AutoreleasePool::current().drain();
    EXPECT_TRUE(object);
    node->setUserObject(nullptr);
    EXPECT_FALSE(object);
}

// The companion is not in the children list, so the mask gets to it only if the parent passes the
// mask on through the virtual setter. Writing the children's field directly would leave the
// companion with its old mask.
TEST_F(NodeTest, ACameraMaskReachesChildrenThroughTheirOwnOverride) {
    // A node that keeps a second tree beside its children, as the game's nodes do.
    struct WithCompanion : Node {
        RefPtr<Node> companion{Node::create()};
        void setCameraMask(unsigned short mask, bool applyChildren) override {
            Node::setCameraMask(mask, applyChildren);
            companion->setCameraMask(mask, applyChildren);
        }
    };
    RefPtr<Node> parent = Node::create();
    auto* child = new WithCompanion();
    parent->addChild(child);
    child->release();
    parent->setCameraMask(4);
    EXPECT_EQ(child->getCameraMask(), 4);
    EXPECT_EQ(child->companion->getCameraMask(), 4);

    // The visiting mask is static and outlives the test, so it is set to 1 at the end for the
    // tests that follow. The masks 4 and 2 share no bit, which makes the child invisible to that
    // camera.
    Node::setVisitingCameraMask(2);
    EXPECT_FALSE(child->isVisitableByVisitingCamera());
    Node::setVisitingCameraMask(4);
    EXPECT_TRUE(child->isVisitableByVisitingCamera());
    Node::setVisitingCameraMask(1);
}

TEST_F(NodeTest, RefusesToAdoptAChildThatHasAParent) {
    RefPtr<Node> first = Node::create();
    RefPtr<Node> second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    // Both calls are refused without a change to either tree: the child stays with its first
    // parent, and a node cannot become its own child.
    second->addChild(child);
    first->addChild(first.get());
    EXPECT_EQ(child->getParent(), first.get());
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_EQ(first->getChildrenCount(), 1u);
    EXPECT_TRUE(logContains("already has a parent"));
}

} // namespace
} // namespace engine
