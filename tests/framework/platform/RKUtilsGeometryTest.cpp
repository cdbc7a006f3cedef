/*
 * Checks RKUtils' geometry helpers: angles, rectangles, node search and world transforms, heap
 * point lists, Bezier curves and design-to-pixel conversion. The arithmetic tests call the helpers
 * directly, while the node tests build small trees held by RefPtrs without a running scene. The
 * curve file tests write a plist, read it as segments, points and actions, and run the actions on
 * a node while advancing time. Expected values are mostly worked out by hand; the anchor and
 * screen tests also compare with what the node or view itself reports.
 */
#include "framework/platform/RKUtils.h"

#include "tests/support/DirectorFixture.h"

#include "engine/actions/Sequence.h"
#include "engine/app/GLView.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Vec2;

constexpr float kPi = 3.1415927f;

// Compares component by component, so a failure names the coordinate that is off. The rectangle
// overload below reuses it for the origin.
void expectNear(const Vec2& actual, const Vec2& expected, float epsilon = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
}

void expectNear(const Rect& actual, const Rect& expected, float epsilon = 1e-3f) {
    expectNear(actual.origin, expected.origin, epsilon);
    EXPECT_NEAR(actual.size.width, expected.size.width, epsilon);
    EXPECT_NEAR(actual.size.height, expected.size.height, epsilon);
}

// Nodes made here are owned by RefPtrs, so a test drops them as it ends.
RefPtr<Node> makeNode(const Vec2& position = {}, const engine::Size& size = {}) {
    RefPtr<Node> node(Node::create());
    node->setPosition(position);
    node->setContentSize(size);
    return node;
}

// These tests run no frames that could empty the autorelease pool, so references left there by
// Node::create are dropped here. The RefPtrs local to a test are already gone by then.
class RKUtilsNodeTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
};

TEST(RKUtilsAngleTest, DirectionsAndDifferences) {
    struct Case {
        Vec2 a;
        float expected;
    };
    const Vec2 b{10, 10};
    // The angle is that of a seen from b, counter-clockwise from the positive x axis and kept
    // within one turn: a point straight below gives 3 * pi / 2, not -pi / 2. Two equal points have
    // no direction and give pi.
    for (const Case& c : {Case{{20, 10}, 0}, Case{{10, 20}, kPi / 2}, Case{{0, 10}, kPi}, Case{{10, 0}, 3 * kPi / 2},
                          Case{{20, 20}, kPi / 4}, Case{{0, 20}, 3 * kPi / 4}, Case{{0, 0}, 5 * kPi / 4},
                          Case{{20, 0}, 7 * kPi / 4}, Case{{10, 10}, kPi}}) {
        EXPECT_NEAR(RKUtils::twoPointRadianNormal(c.a, b), c.expected, 1e-5f) << c.a.x << "," << c.a.y;
    }
    EXPECT_NEAR(RKUtils::twoPointDegreeNormal({10, 0}, b), 270.0f, 1e-3f);
    EXPECT_NEAR(RKUtils::radianToDegree(RKUtils::degreeToRadian(30)), 30.0f, 1e-4f);

    // The difference takes the shorter way round and ignores the order: 350 - 10 = 340 is more
    // than half a turn, so 360 - 340 = 20 is returned.
    EXPECT_EQ(RKUtils::subDegree(10, 350), 20);
    EXPECT_EQ(RKUtils::subDegree(350, 10), 20);
    EXPECT_EQ(RKUtils::subDegree(90, 0), 90);
    EXPECT_EQ(RKUtils::subDegree(0, 90), 90);
}

TEST(RKUtilsRectTest, ZoomAboutTheCentre) {
    Rect r{0, 0, 100, 100};
    // The rectangle is changed in place. Its centre (50, 50) stays, so doubling the size to 200
    // moves the origin to 50 - 100 = -50.
    RKUtils::zoomRect(r, 2);
    EXPECT_EQ(r, (Rect{-50, -50, 200, 200}));
}

TEST_F(RKUtilsNodeTest, FindChildPrefersDirectChildrenThenTheEarlierSubtree) {
    RefPtr<Node> root = makeNode();
    RefPtr<Node> first = makeNode(), second = makeNode(), deepInFirst = makeNode(), deepInSecond = makeNode();
    root->addChild(first.get());
    root->addChild(second.get());
    first->addChild(deepInFirst.get(), 0, 7);
    second->addChild(deepInSecond.get(), 0, 7);
    deepInFirst->setName("itemDeep");
    deepInSecond->setName("item2");

    // Both matches lie two levels down, so the subtree added first decides.
    EXPECT_EQ(RKUtils::findChildByTag(root.get(), 7), deepInFirst.get());
    // Now a direct child carries the tag as well. It wins although the first subtree, searched
    // earlier, holds a match, so the direct children must be checked before descending.
    second->setTag(7);
    EXPECT_EQ(RKUtils::findChildByTag(root.get(), 7), second.get());
    EXPECT_EQ(RKUtils::findChildByTag(root.get(), 8), nullptr);

    // Names match by prefix, and the same order of search applies to them.
    EXPECT_EQ(RKUtils::findChildByNameStartWith(root.get(), "item"), deepInFirst.get());
    first->setName("itemTop");
    EXPECT_EQ(RKUtils::findChildByNameStartWith(root.get(), "item"), first.get());
    EXPECT_EQ(RKUtils::findChildByNameStartWith(nullptr, "item"), nullptr);
}

TEST_F(RKUtilsNodeTest, AccumulatedScaleRotationAndVisibility) {
    RefPtr<Node> layer = makeNode(), parent = makeNode(), child = makeNode();
    layer->addChild(parent.get());
    parent->addChild(child.get());
    layer->setScale(2, 3);
    parent->setScale(0.5f);
    child->setScale(3, 1);
    layer->setRotation(30);
    parent->setRotationSkewX(10);
    parent->setRotationSkewY(-5);
    child->setRotation(45);

    // Scales multiply up the chain: x is 2 * 0.5 * 3 = 3 and y is 3 * 0.5 * 1 = 1.5.
    expectNear(RKUtils::getNodeToWorldScale(child.get()), {3, 1.5f});
    // Rotations add up: 30 + 10 + 45 = 85 for x and 30 - 5 + 45 = 70 for y. The single-value form
    // follows the x sum.
    EXPECT_NEAR(RKUtils::getNodeToWorldRotation(child.get()), 85, 1e-4f);
    expectNear(RKUtils::getNodeToWorldRotationXY(child.get()), {85, 70});

    EXPECT_TRUE(RKUtils::isVisibleInParent(child.get()));
    // Null counts as visible. A hidden ancestor makes the child invisible even though the child's
    // own flag is still set.
    EXPECT_TRUE(RKUtils::isVisibleInParent(nullptr));
    layer->setVisible(false);
    EXPECT_FALSE(RKUtils::isVisibleInParent(child.get()));
}

TEST_F(RKUtilsNodeTest, WorldBoxesInAScaledAndRotatedParent) {
    RefPtr<Node> parent = makeNode({100, 100}), child = makeNode({5, 0}, {10, 20}), other = makeNode({0, 0}, {10, 10});
    parent->setScale(2);
    parent->setRotation(90); // clockwise: a parent-space (x, y) lands at (100 + 2y, 100 - 2x)
    parent->addChild(child.get());

    // In the parent the child spans x 5 to 15 and y 0 to 20. World x is 100 + 2 * y, so 100 to
    // 140, and world y is 100 - 2 * x, so 70 to 90.
    expectNear(RKUtils::calculateAABBInWorld(child.get()), {100, 70, 40, 20});
    expectNear(RKUtils::calculateAABBInWorld(other.get()), {0, 0, 10, 10}); // no parent: the plain box

    Rect start{0, 0, 1, 1};
    // The union reaches from the origin to the child's far corner (140, 90). It is returned, and
    // the rectangle passed in keeps its value.
    expectNear(RKUtils::combineAABBInWorld(start, child.get()), {0, 0, 140, 90});
    EXPECT_EQ(start, (Rect{0, 0, 1, 1}));
    expectNear(RKUtils::combineAABBInWorld({child.get(), other.get()}), {0, 0, 140, 90});
    EXPECT_EQ(RKUtils::combineAABBInWorld({}), Rect::ZERO);
}

TEST_F(RKUtilsNodeTest, AnchorChangesKeepTheNodeInPlace) {
    RefPtr<Node> node = makeNode({200, 200}, {100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setScale(2);
    // At scale 2 the node covers 200 x 100 around (200, 200), so its lower left corner, the new
    // anchor, lies at (100, 150). The position must move there to keep the picture still.
    RKUtils::setNodeAnchorPoint(node.get(), {0, 0});
    expectNear(node->getPosition(), {100, 150});

    RefPtr<Node> parent = makeNode({30, 40}), rotated = makeNode({50, 60}, {100, 50});
    parent->setScale(1.5f);
    parent->setRotation(20);
    parent->addChild(rotated.get());
    rotated->setAnchorPoint({0.5f, 0.5f});
    rotated->setRotation(35);
    rotated->setScale(2, 0.5f);
    // With rotation, uneven scale and a transformed parent, the shift cannot be read off the size.
    // Two opposite corners are therefore recorded in world space and must not move when the anchor
    // changes.
    Vec2 cornerBefore = rotated->convertToWorldSpace({0, 0});
    Vec2 farBefore = rotated->convertToWorldSpace({100, 50});
    RKUtils::setNodeAnchorPoint2(rotated.get(), {0.2f, 0.9f});
    EXPECT_EQ(rotated->getAnchorPoint(), (Vec2{0.2f, 0.9f}));
    expectNear(rotated->convertToWorldSpace({0, 0}), cornerBefore);
    expectNear(rotated->convertToWorldSpace({100, 50}), farBefore);
}

TEST(RKUtilsPointsTest, CloneAndReleaseHeapPointLists) {
    auto* list = new RKPointArray{new Vec2{1, 2}, new Vec2{3, 4}};
    RKPointArray* copy = RKUtils::clonePtsArray(list);
    ASSERT_EQ(copy->size(), 2u);
    // The copy holds its own points at new addresses, so each list has to be released separately.
    EXPECT_NE((*copy)[0], (*list)[0]);
    EXPECT_EQ(*(*copy)[1], (Vec2{3, 4}));
    // Clearing empties the list but leaves the list object alive, so releasePtsArray is still
    // needed afterwards. That function also accepts null.
    RKUtils::clearPtsArray(list);
    EXPECT_TRUE(list->empty());
    RKUtils::releasePtsArray(list);
    RKUtils::releasePtsArray(copy);
    RKUtils::releasePtsArray(nullptr);
}

TEST(RKUtilsBezierTest, SamplesAreSpacedAlongTheCurveWithoutItsEnd) {
    // Controls at the thirds make the curve a uniform straight line: B(t) = (90 t, 0).
    const Vec2 p0{0, 0}, p1{30, 0}, p2{60, 0}, p3{90, 0};
    // The entry already present shows that samples are appended: one old point plus eight new ones
    // makes nine.
    std::vector<Vec2> points{{-1, -1}};
    RKUtils::getPointVector(points, p0, p1, p2, p3, 10, 10);
    // Measured over t = 0 .. 0.9: 81 units, so 8 points at t = k / 8.
    ASSERT_EQ(points.size(), 9u);
    expectNear(points[1], p0);
    expectNear(points[8], {90.0f * 7 / 8, 0});

    points.clear();
    RKUtils::getPointVector(points, p0, p1, p2, p3, 0, 1);
    // Two samples measure t = 0 to 0.5, which is 45 units, and spacing 1 turns that into 45
    // points.
    EXPECT_EQ(points.size(), 45u) << "spacing 0 counts as 1, fewer than 2 samples as 2";
    points.clear();
    // A curve whose four points coincide has no length, so it gives no samples, not even its
    // start.
    RKUtils::getPointVector(points, p0, p0, p0, p0, 5, 10);
    EXPECT_TRUE(points.empty());
}

class RKUtilsBezierFileTest : public engine::test::DirectorFixture {
protected:
    RKUtilsBezierFileTest() { configure({.withGL = false}); }

    // Each point string is anchor|handle1|handle2, and each curve is a comma-separated list of
    // indices into those points. Three points exist, so the valid indices are 0 to 2.
    void writeCurves(const std::string& curves) {
        writeResource("path.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                    "<key>points</key><array>"
                                    "<string>{0,0}|{0,0}|{10,0}</string>"
                                    "<string>{30,30}|{20,30}|{40,30}</string>"
                                    "<string>{60,0}|{50,0}|{70,0}</string>"
                                    "</array><key>curves</key><array>" +
                                        curves + "</array></dict></plist>");
    }
};

TEST_F(RKUtilsBezierFileTest, CurvesReadAsSegmentsPointsAndActions) {
    // A normal curve, one with a single point, and one naming the absent point 7, which is dropped
    // whole.
    writeCurves("<string>0,1,2</string><string>1</string><string>0,7</string>");

    auto curves = RKUtils::preReadBezierPlist("path.plist");
    ASSERT_EQ(curves.size(), 2u) << "a curve naming a missing point is left out";
    ASSERT_EQ(curves[0].size(), 3u);
    EXPECT_EQ(curves[0][1].anchor, (Vec2{30, 30}));
    EXPECT_EQ(curves[0][1].handle1, (Vec2{20, 30}));
    EXPECT_EQ(curves[0][1].handle2, (Vec2{40, 30}));

    auto sampled = RKUtils::readBezierPonitsFromPlist("path.plist", 5, 20);
    ASSERT_EQ(sampled.size(), 2u);
    ASSERT_GT(sampled[0].size(), 10u);
    EXPECT_EQ(sampled[0].front(), (Vec2{0, 0}));
    // Sampling a segment leaves out its end, so the final anchor has to be added separately. A
    // curve of one point has no segment and yields just that anchor.
    EXPECT_EQ(sampled[0].back(), (Vec2{60, 0})) << "the last anchor closes the list";
    EXPECT_EQ(sampled[1], (std::vector<Vec2>{{30, 30}}));

    // A scene must be running before the walker can be added to it and its actions can advance.
    runScene();
    auto actions = RKUtils::readBezierActionPlist("path.plist", 0.5f, false);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].size(), 3u) << "a place, then one step per segment";
    Node* walker = Node::create();
    director()->getRunningScene()->addChild(walker);
    walker->runAction(engine::Sequence::create(actions[0]));
    // Placing the node takes no time and each segment takes 0.5 s, so the walker is at the second
    // anchor after 0.5 s and at the third after 1 s.
    advance(0.5);
    expectNear(walker->getPosition(), {30, 30});
    advance(0.5);
    expectNear(walker->getPosition(), {60, 0});

    EXPECT_TRUE(RKUtils::preReadBezierPlist("missing.plist").empty());
}

TEST_F(RKUtilsBezierFileTest, ClosedCurvesReturnToTheFirstPoint) {
    writeCurves("<string>0,1,2,0</string>");
    runScene();
    auto actions = RKUtils::readBezierActionPlist("path.plist", 0.25f, true);
    ASSERT_EQ(actions.size(), 1u);
    // The index list itself returns to point 0, giving three segments. With the initial place that
    // makes four actions, and the walker is back at the start after 3 * 0.25 s.
    ASSERT_EQ(actions[0].size(), 4u);
    Node* walker = Node::create();
    director()->getRunningScene()->addChild(walker);
    walker->runAction(engine::Sequence::create(actions[0]));
    advance(0.5);
    expectNear(walker->getPosition(), {60, 0});
    advance(0.25);
    expectNear(walker->getPosition(), {0, 0});
}

class RKUtilsScreenTest : public engine::test::DirectorFixture {
protected:
    // A taller frame than the design: the design is scaled up and cropped, so the viewport origin is
    // not the frame's.
    RKUtilsScreenTest() { configure({.frameSize = {1152, 2400}, .withGL = false}); }
};

TEST_F(RKUtilsScreenTest, DesignUnitsBecomePixelsByAlignment) {
    const float scale = view()->getScaleX();
    const Vec2 origin = view()->getViewPortRect().origin;
    // With an origin of 0 the alignments would give equal results and the checks below would prove
    // nothing.
    ASSERT_NE(origin.x, 0.0f);
    // The sum is cut to an integer once, at the end. Cutting the two terms separately could differ
    // by a pixel.
    EXPECT_EQ(RKUtils::design2RuntimeX(100, RKAlignmentOrigin), static_cast<int>(scale * 100 + origin.x));
    EXPECT_EQ(RKUtils::design2RuntimeX(100, RKAlignmentNone), static_cast<int>(scale * 100));
    EXPECT_EQ(RKUtils::design2RuntimeX(100, RKAlignmentDoubleOrigin), static_cast<int>(scale * 100 + 2 * origin.x));
    // A value outside the named alignments is handled like RKAlignmentOrigin.
    EXPECT_EQ(RKUtils::design2RuntimeX(100, static_cast<RKAlignment>(7)), static_cast<int>(scale * 100 + origin.x));
    EXPECT_EQ(RKUtils::design2RuntimeY(10, RKAlignmentOrigin),
              static_cast<int>(view()->getScaleY() * 10 + origin.y));
    EXPECT_EQ(RKUtils::design2RuntimeW(100), static_cast<int>(scale * 100));
    // Converting to whole pixels drops a fraction, so the way back may miss the start value by up
    // to 1.
    EXPECT_NEAR(RKUtils::runtime2DesignH(RKUtils::design2RuntimeH(500)), 500, 1);
}

} // namespace
