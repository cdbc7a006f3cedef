/*
 * A parallax node is moved, a frame is run, and the positions it gave its children are compared
 * with values worked out by hand. Children are placed during the frame, so each test calls step()
 * between a change and the check. The visit offset is static and thus shared by all parallax
 * nodes, which makes its reset part of the teardown.
 */
#include "engine/nodes/ParallaxNode.h"

#include "DrawFixture.h"

using namespace engine;
using namespace drawnodes_test;

namespace {

class ParallaxNodeTest : public DrawFixture {
protected:
    void TearDown() override {
        // Without this a test that stops early would leave its offset to the next one.
        ParallaxNode::setVisitOffset(Vec2::ZERO);
        DrawFixture::TearDown();
    }
};

} // namespace

TEST_F(ParallaxNodeTest, ChildrenMoveByTheirRatioOfTheAbsolutePosition) {
    Scene* scene = runScene();
    Node* holder = Node::create();
    // The parent adds 40 to the node's own 60. A node that looked at its local position alone
    // would put far at x = 10 - 0.5 x 60 = -20.
    holder->setPosition(40, 0);
    scene->addChild(holder);
    ParallaxNode* parallax = ParallaxNode::create();
    holder->addChild(parallax);
    Node* far = Node::create();
    Node* near = Node::create();
    parallax->addChild(far, -1, Vec2(0.5f, 0), Vec2(10, 20));
    parallax->addChild(near, 1, Vec2(2, 1), Vec2::ZERO);
    parallax->setPosition(60, 30);
    step();
    // Absolute position (100, 30): child = offset + (ratio - 1) x absolute.
    EXPECT_EQ(far->getPosition(), Vec2(-40, -10));
    EXPECT_EQ(near->getPosition(), Vec2(100, 0));
    // In the world: the far layer moved half as far as the node, the near one twice.
    EXPECT_EQ(far->convertToWorldSpace(Vec2::ZERO), Vec2(60, 20));
    EXPECT_EQ(near->convertToWorldSpace(Vec2::ZERO), Vec2(200, 30));
}

TEST_F(ParallaxNodeTest, TheVisitOffsetPlacesChildrenAsIfTheNodeHadNotMoved) {
    Scene* scene = runScene();
    ParallaxNode* parallax = ParallaxNode::create();
    scene->addChild(parallax);
    Node* layer = Node::create();
    parallax->addChild(layer, 0, Vec2(0.5f, 0.5f), Vec2::ZERO);
    step();
    EXPECT_EQ(layer->getPosition(), Vec2::ZERO);
    parallax->setPosition(200, 100); // a capture moves the node ...
    ParallaxNode::setVisitOffset(Vec2(-200, -100)); // ... and undoes the move for the placing
    // 200 - 200 and 100 - 100 leave an absolute position of zero, so the layer stays put. Once the
    // offset is cleared, (0.5 - 1) x 200 gives -100.
    step();
    EXPECT_EQ(layer->getPosition(), Vec2::ZERO);
    ParallaxNode::setVisitOffset(Vec2::ZERO);
    step();
    EXPECT_EQ(layer->getPosition(), Vec2(-100, -50));
}

TEST_F(ParallaxNodeTest, RemovedChildrenAreNoLongerPlaced) {
    Scene* scene = runScene();
    ParallaxNode* parallax = ParallaxNode::create();
    scene->addChild(parallax);
    // The RefPtr keeps the child alive after removeChild(), so its position can still be read.
    RefPtr<Node> child = Node::create();
    // A ratio of 0 would move the child to (-100, -100) if the node still placed it, far from the
    // (5, 5) set below.
    parallax->addChild(child.get(), 0, Vec2(0, 0), Vec2::ZERO);
    parallax->removeChild(child.get());
    child->setPosition(5, 5);
    parallax->setPosition(100, 100);
    step();
    EXPECT_EQ(child->getPosition(), Vec2(5, 5));
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
}
