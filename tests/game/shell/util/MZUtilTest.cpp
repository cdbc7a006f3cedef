/*
 * Exercises a set of static helpers: random numbers, text parsing, angles, moving nodes between
 * parents, curve files, finish particles and render copies. The first three groups are plain calls
 * compared with tables of expected results. The rest run on a stage with a scene, simulated
 * touches and stepped time, because their results appear in the node tree over several frames.
 * Where a test checks that a node is really destroyed, it watches it with a weak pointer and
 * drains the autorelease pool first.
 */
#include "game/shell/MZUtil.h"

#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "framework/nodes/RKBase.h"
#include "framework/nodes/RKSprite.h"
#include "tests/engine/drawnodes/DrawFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using drawnodes_test::kRed;
using engine::Vec2;

TEST(MZUtilRandom, StaysInRangeAndReachesBothEnds) {
    // A fixed seed makes draws that come from std::rand repeatable from run to run.
    std::srand(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int r = MZUtil::getRandomIntBetween(-2, 4);
        ASSERT_GE(r, -2);
        ASSERT_LE(r, 4);
        seen.insert(r);
        const int n = MZUtil::getRandomInt(6);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 6);
        ASSERT_EQ(MZUtil::getRandomIntBetween(3, 3), 3);
    }
    // Both ends are included, so -2 to 4 has seven values. With 2000 draws, missing one of them by
    // chance is practically impossible.
    EXPECT_EQ(seen.size(), 7u);
    // No number is at least 0 and below 0, so this empty range needs a defined answer, which is 0.
    EXPECT_EQ(MZUtil::getRandomInt(0), 0);
    EXPECT_EQ(MZUtil::getRandomIntBetween(5, 2), 5) << "a reversed range answers its start";
    // The whole int range does not overflow the span.
    for (int i = 0; i < 100; ++i) {
        // This span holds 2^32 values, which does not fit an int. Each int is a valid result, so
        // there is nothing to compare; the call just has to get through the arithmetic.
        const int r = MZUtil::getRandomIntBetween(INT_MIN, INT_MAX);
        (void)r;
        // The narrow range at the very bottom does have a checkable result, and shows that the
        // offset is added to the start correctly there.
        const int low = MZUtil::getRandomIntBetween(INT_MIN, INT_MIN + 1);
        ASSERT_TRUE(low == INT_MIN || low == INT_MIN + 1);
    }
}

TEST(MZUtilText, PositionTexts) {
    struct Case {
        const char* text;
        float x, y;
    };
    // Start from (7, 8): texts that are no point leave it.
    for (const Case& c : {Case{"{1.5,-2}", 1.5f, -2}, Case{"{10}", 7, 8}, Case{"{}", 7, 8}, Case{",5", 7, 8},
                          Case{"{,5}", 0, 5}, Case{"{5,}", 5, 0}, Case{"(3,4)", 3, 4}, Case{"", 7, 8}}) {
        // A missing comma, as in "{10}", leaves both numbers untouched, so x is not half updated.
        // With a comma inside the brackets an empty side reads as 0, which is why "{,5}" gives (0,
        // 5). Round brackets work as well as braces.
        SCOPED_TRACE(c.text);
        float x = 7, y = 8;
        MZUtil::parsePositionCString(c.text, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        // The first parse may have changed both numbers, so they are reset before the string
        // variant has to give the same answers.
        x = 7, y = 8;
        MZUtil::parsePositionString(c.text, x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
    float x = 7, y = 8;
    MZUtil::parsePositionCString(nullptr, x, y);
    EXPECT_FLOAT_EQ(x, 7);

    // The list starts with a 9 to show that parsing appends and does not clear. The empty text
    // adds nothing, not even a 0.
    std::vector<int> numbers{9};
    MZUtil::parseIntString("1,22,-3", numbers);
    MZUtil::parseIntString("", numbers);
    EXPECT_EQ(numbers, (std::vector<int>{9, 1, 22, -3}));
}

TEST(MZUtilGeometry, DegreesRunClockwiseInEveryQuadrant) {
    const Vec2 b(10, 10);
    struct Case {
        Vec2 a;
        float degrees;
    };
    for (const Case& c : {Case{{11, 11}, -45}, Case{{9, 11}, -135}, Case{{9, 9}, 135}, Case{{11, 9}, 45},
                          Case{{20, 10}, 0}, Case{{10, 30}, -90}, Case{{10, -30}, 90}}) {
        SCOPED_TRACE(c.degrees);
        // The angle is that of the direction from b to a, with y pointing up. For a = (11, 11) the
        // direction is (1, 1), up and to the right, which is -45 because clockwise counts as
        // positive.
        EXPECT_NEAR(MZUtil::getDegreesOfTwoPoint(c.a, b), c.degrees, 1e-4);
    }
    EXPECT_FLOAT_EQ(MZUtil::getDistanceOfTwoPoint({0, 0}, {3, 4}), 5);
}

class MZUtilStageTest : public drawnodes_test::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // This id is static and outlives a test. It is reset before and after each one so that a
        // drag left unfinished elsewhere cannot affect the touches here.
        RKBase::globalMovingTouchId = -1;
        writeSolidPng("img/red.png", 100, 100, kRed);
        scene = runScene();
    }
    void TearDown() override {
        RKBase::globalMovingTouchId = -1;
        DrawFixture::TearDown();
    }
    // A draggable 100 x 100 sprite whose lower left corner is at (100, 100) in its parent, counting
    // its clicks.
    RKSprite* draggable(engine::Node* parent) {
        RKSprite* sprite = RKSprite::create("img/red.png");
        sprite->setPosition(150, 150);
        sprite->setMoveAble(true);
        // The counter belongs to the fixture and is shared by all sprites made here, so a test
        // reads the total of its clicks.
        sprite->setOnClick([this](engine::Node*, RKTouchEvent*) { ++clicks; });
        parent->addChild(sprite);
        return sprite;
    }

    engine::Scene* scene = nullptr;
    int clicks = 0;
};

TEST_F(MZUtilStageTest, AMovedSpriteKeepsItsTouchAndItsActions) {
    engine::Node* from = engine::Node::create();
    engine::Node* to = engine::Node::create();
    scene->addChild(from);
    scene->addChild(to);
    RKSprite* sprite = draggable(from);
    sprite->runAction(engine::RotateBy::create(1, 90));
    // Part of the one second turn runs before the move and the rest after it. An action stopped by
    // the change of parent would leave the sprite short of 90 degrees.
    step(30);

    // Moved in the middle of a drag: the drag goes on under the new parent.
    touchBegan(1, {150, 150});
    touchMoved(1, {160, 150});
    // The touch is still down here. Its later move to x 180 must still reach the sprite, which
    // ends 30 to the right of its start at 150, as far as the finger went.
    MZUtil::addRKChildToAnotherParent(sprite, to);
    EXPECT_EQ(sprite->getParent(), to);
    touchMoved(1, {180, 150});
    touchEnded(1, {180, 150});
    EXPECT_EQ(sprite->getPosition(), Vec2(180, 150));
    EXPECT_TRUE(sprite->isAutoRegisterTouchEventListener());

    step(30);
    EXPECT_NEAR(sprite->getRotation(), 90, 1e-3) << "the rotation ran on after the move";

    sprite->setRotation(0);
    tap(2, {180, 150});
    // The count runs from the start of the test, so 1 also shows that the earlier drag was not
    // taken for a click.
    EXPECT_EQ(clicks, 1) << "one listener, not two";
}

TEST_F(MZUtilStageTest, ASpriteMovedBeforeItsSceneRunsRegistersWhenItEnters) {
    engine::Node* from = engine::Node::create();
    engine::Node* to = engine::Node::create();
    RKSprite* sprite = draggable(from);
    // Neither parent is in the running scene yet, so no touch can reach the sprite. It has to
    // register when its new parent is added to the scene below.
    MZUtil::addRKChildToAnotherParent(sprite, to);
    EXPECT_EQ(from->getChildrenCount(), 0u);
    scene->addChild(to);
    tap(1, {150, 150});
    EXPECT_EQ(clicks, 1);

    // Plain nodes move too; null arguments do nothing.
    engine::Node* plain = engine::Node::create();
    from->addChild(plain);
    MZUtil::addRKChildToAnotherParent(plain, to);
    EXPECT_EQ(plain->getParent(), to);
    MZUtil::addRKChildToAnotherParent(nullptr, to);
    MZUtil::addRKChildToAnotherParent(plain, nullptr);
    EXPECT_EQ(plain->getParent(), to);
}

TEST_F(MZUtilStageTest, BezierPathsFromAFileSkipNumbersThatNameNoPoint) {
    // The first of a point's three positions is where the path passes. A curve lists point
    // numbers: in "0,1,7,-1,2" the 7 and the -1 name no point and are skipped, which leaves 0, 1
    // and 2.
    writeResource("paths/path.plist",
                  "<plist><dict><key>points</key><array>"
                  "<string>{0,0}|{0,0}|{10,0}</string>"
                  "<string>{100,0}|{90,0}|{110,0}</string>"
                  "<string>{100,100}|{100,90}|{100,110}</string>"
                  "</array><key>curves</key><array>"
                  "<string>0,1,7,-1,2</string><string>1,0,2</string><string>9</string>"
                  "</array></dict></plist>");
    // Aligning shifts the whole path so that its first point lands on the start. Here (0, 0) goes
    // to (300, 400), and the last point (100, 100) to (400, 500).
    auto curves = MZUtil::readBezierActionPlist("paths/path.plist", 0.5f, {300, 400}, true);
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[0].size(), 3u); // place, two moves
    EXPECT_EQ(curves[1].size(), 2u); // place at 1; point 0 has no point before it
    // The only number, 9, names no point. The curve still keeps its place in the result, as an
    // empty list.
    EXPECT_EQ(curves[2].size(), 0u);

    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->runAction(engine::Sequence::create(curves[0]));
    step();
    // The first frame may already have moved the node a little along the curve, hence the wide
    // tolerance.
    EXPECT_NEAR(node->getPositionX(), 300, 2) << "aligned on the start";
    EXPECT_NEAR(node->getPositionY(), 400, 2);
    // Two moves of 0.5 s each are over after 1.1 s.
    advance(1.1);
    EXPECT_EQ(node->getPosition(), Vec2(400, 500));

    // Without aligning, the start is ignored and the curve ends on the file's own coordinates.
    auto unaligned = MZUtil::readBezierActionPlist("paths/path.plist", 0.5f, {300, 400}, false);
    node->runAction(engine::Sequence::create(unaligned[1]));
    advance(0.6);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(MZUtil::readBezierActionPlist("paths/missing.plist", 1, {}, true).empty());
}

TEST_F(MZUtilStageTest, FinishParticlesSitOnTheNodeAndGoAway) {
    writeSolidPng("particles/dot.png", 8, 8, drawnodes_test::kWhite);
    // A duration of -1 makes the system emit without end, so it would never remove itself and
    // depends on the helper to take it away. The burst below emits for 0.2 s with particles living
    // 0.2 s, so it ends on its own well before 0.9 s.
    writePlist("particles/tiny.plist", {{"maxParticles", "10"}, {"particleLifespan", "5"}, {"duration", "-1"},
                                        {"startParticleSize", "8"}, {"textureFileName", "dot.png"}});
    writePlist("particles/burst.plist", {{"maxParticles", "10"}, {"particleLifespan", "0.2"}, {"duration", "0.2"},
                                         {"startParticleSize", "8"}, {"textureFileName", "dot.png"}});
    engine::Node* holder = engine::Node::create();
    scene->addChild(holder);

    MZUtil::playTinyFinishParticle(holder, "particles/tiny.plist", {40, 50});
    MZUtil::playGameFinishParticle(holder, "particles/burst.plist");
    MZUtil::playTinyFinishParticle(holder, "particles/missing.plist", {0, 0});
    // The missing file added no child, so the two valid effects are the children at 0 and 1.
    ASSERT_EQ(holder->getChildrenCount(), 2u);
    engine::Node* tiny = holder->getChildren().at(0);
    engine::Node* burst = holder->getChildren().at(1);
    EXPECT_EQ(tiny->getLocalZOrder(), 1000);
    EXPECT_EQ(tiny->getPosition(), Vec2(40, 50));
    EXPECT_EQ(burst->getPosition(), Vec2(director()->getWinSize().width / 2, 0));
    // The weak pointers do not keep the nodes alive, so they turn empty once the nodes are
    // destroyed.
    engine::WeakPtr<engine::Node> tinyWatch(tiny), burstWatch(burst);

    advance(0.9);
    EXPECT_EQ(holder->getChildrenCount(), 1u) << "the burst removed itself when done";
    advance(0.2);
    // Draining releases references still held by the pool; before that, a removed node could still
    // exist.
    engine::AutoreleasePool::current().drain();
    EXPECT_FALSE(tinyWatch) << "the endless one is removed after a second";
    EXPECT_FALSE(burstWatch);
}

TEST_F(MZUtilStageTest, RenderCopiesAndBlackShares) {
    engine::Sprite* picture = engine::Sprite::create("img/red.png");
    ASSERT_TRUE(picture);
    picture->setPosition(300, 300);
    scene->addChild(picture);

    engine::RenderTexture* copy = MZUtil::addRenderToNode(picture);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getParent(), picture);
    EXPECT_EQ(copy->getLocalZOrder(), 1);
    EXPECT_EQ(picture->getPosition(), Vec2(300, 300));
    // The picture turns transparent so that it does not show together with its copy, which is its
    // child and lies above it.
    EXPECT_EQ(picture->getOpacity(), 0);
    step();
    engine::Image* image = copy->newImage(true);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 100);
    // One pixel inside two opposite corners and the middle: the copy has to cover the whole 100 x
    // 100 picture, not a shifted part of it.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{50, 50}, std::pair{98, 98}}) {
        EXPECT_TRUE(drawnodes_test::near(image->getPixel(x, y), kRed)) << x << "," << y;
    }
    EXPECT_FALSE(MZUtil::judgeImageClear(copy, 0.01f)) << "red is not black";
    EXPECT_EQ(MZUtil::addRenderToNode(nullptr), nullptr);

    // The board is in no node tree, so this reference keeps it alive through the step below.
    engine::RefPtr<engine::RenderTexture> board(engine::RenderTexture::create(10, 10));
    board->clear(0, 0, 0, 1);
    step();
    // The whole board is black, a share of exactly 1, so reaching the limit already counts as
    // clear.
    EXPECT_TRUE(MZUtil::judgeImageClear(board.get(), 1.0f));
    EXPECT_FALSE(MZUtil::judgeImageClear(nullptr, 0.5f));
}

} // namespace
