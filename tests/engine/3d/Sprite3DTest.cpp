// The 3D sprite on the director fixture: its boxes, its depth-tested drawing read back from the
// frame, and the animations it plays.

#include "engine/3d/Animate3D.h"
#include "engine/3d/Animation3D.h"
#include "engine/3d/Sprite3D.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Scene.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <string>

using engine::Color4B;
using engine::RefPtr;
using engine::Sprite3D;

namespace {

// A flat square of side 2 x half at height z, as two triangles.
std::string square(const std::string& name, float cx, float cy, float half, float z) {
    std::string v;
    // The corners run counter-clockwise from the lower left, so the triangles 0,1,2 and 0,2,3
    // share the diagonal from corner 0 to corner 2 and cover the square.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        v += (v.empty() ? "" : ",") + std::to_string(cx + c[0] * half) + "," + std::to_string(cy + c[1] * half) + "," +
             std::to_string(z) + ",0,0";
    }
    return R"({"name": ")" + name + R"(", "vertices": [)" + v + R"(], "indices": [0,1,2, 0,2,3]})";
}

// The order of the animations matters: a lookup without a name is expected to give "walk", the
// first in the list.
std::string model(const std::string& meshes) {
    return R"({"version": 1, "meshes": [)" + meshes +
           R"(], "animations": [{"name": "walk", "duration": 2}, {"name": "jump", "duration": 0.5}]})";
}

class Sprite3DTest : public engine::test::DirectorFixture {};

} // namespace

TEST_F(Sprite3DTest, BoundingBoxIsTheExtentOfTheVisibleMeshesThroughNodeToParent) {
    writeResource("m.m3d", model(square("a", 0, 0, 10, -3) + "," + square("b", 50, 5, 5, 4)));
    RefPtr<Sprite3D> sprite = Sprite3D::create("m.m3d");
    ASSERT_TRUE(sprite);
    // Mesh "a" spans -10 to 10 in x and y at z -3, and "b" spans 45 to 55 in x and 0 to 10 in y at
    // z 4. The box takes the smallest and largest of each axis over both.
    EXPECT_EQ(sprite->getAABB().getMin(), (engine::Vec3{-10, -10, -3}));
    EXPECT_EQ(sprite->getAABB().getMax(), (engine::Vec3{55, 10, 4}));
    sprite->setPosition({100, 200});
    sprite->setScale(2);
    // Scaling comes before the move: x runs from 100 - 2 * 10 = 80 to 100 + 2 * 55 = 210, a width
    // of 130, and y from 180 to 220.
    EXPECT_EQ(sprite->getBoundingBox(), (engine::Rect{80, 180, 130, 40}));

    sprite->getMeshByName("b")->setVisible(false);
    // With "b" hidden only -10 to 10 is left in x, which becomes 80 to 120. Once no mesh is
    // visible the box is the zero rectangle, not an empty one at the sprite's position.
    EXPECT_EQ(sprite->getBoundingBox(), (engine::Rect{80, 180, 40, 40}));
    sprite->getMeshByIndex(0)->setVisible(false);
    EXPECT_EQ(sprite->getBoundingBox(), engine::Rect::ZERO);
    EXPECT_EQ(sprite->getMeshByIndex(2), nullptr);
    EXPECT_EQ(sprite->getMeshByName("c"), nullptr);

    EXPECT_FALSE(Sprite3D::create("missing.m3d"));
    EXPECT_TRUE(logContains("model file not found: missing.m3d"));
}

TEST_F(Sprite3DTest, MeshesDrawWhereTheyAreAndTheNearerOneWinsTheDepthTest) {
    if (!view()->getContext()) {
        GTEST_SKIP() << "no GL context";
    }
    // The red square is drawn first and nearer; the blue one, drawn after it, lies behind.
    writeResource("red.m3d", model(square("r", 300, 600, 50, 100)));
    // Red covers x 250 to 350 and blue 300 to 400, so they overlap from 300 to 350. Since blue is
    // drawn later, only the depth test can keep red on top there.
    writeResource("blue.m3d", model(square("b", 350, 600, 50, -100)));
    engine::Scene* scene = runScene();
    Sprite3D* red = Sprite3D::create("red.m3d");
    Sprite3D* blue = Sprite3D::create("blue.m3d");
    red->setColor({255, 0, 0});
    blue->setColor({0, 0, 255});
    scene->addChild(red);
    scene->addChild(blue);
    step(1);
    RefPtr<engine::Image> shot = view()->getContext()->readPixels();
    ASSERT_TRUE(shot);
    // The subtraction turns y 600, the middle line of both squares, into an image row, as rows run
    // against the y axis.
    const int row = 1363 - 600;
    EXPECT_EQ(shot->getPixel(280, row), Color4B(255, 0, 0, 255)); // red only
    EXPECT_EQ(shot->getPixel(325, row), Color4B(255, 0, 0, 255)); // both: the nearer
    EXPECT_EQ(shot->getPixel(380, row), Color4B(0, 0, 255, 255)); // blue only
    // The squares reach 50 from their middle line, so 80 rows away the frame shows only the
    // background.
    EXPECT_EQ(shot->getPixel(300, row - 80), Color4B(0, 0, 0, 255));
}

TEST_F(Sprite3DTest, AnimationsComeFromTheCacheByFileAndName) {
    writeResource("m.m3d", model(square("a", 0, 0, 1, 0)));
    engine::Animation3D* first = engine::Animation3D::create("m.m3d");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getName(), "walk");
    EXPECT_FLOAT_EQ(first->getDuration(), 2.0f);
    engine::Animation3D* jump = engine::Animation3D::create("m.m3d", "jump");
    ASSERT_TRUE(jump);
    // The second request must give the very same object, so callers that name the same file and
    // animation share it.
    EXPECT_EQ(engine::Animation3D::create("m.m3d", "jump"), jump);
    EXPECT_FLOAT_EQ(jump->getDuration(), 0.5f);

    EXPECT_FALSE(engine::Animation3D::create("m.m3d", "fly"));
    EXPECT_TRUE(logContains("no animation named \"fly\""));
    EXPECT_FALSE(engine::Animation3D::create("none.m3d"));
}

TEST_F(Sprite3DTest, AnimateKeepsItsRangeInsideTheAnimationAndLoopsOnTheClock) {
    writeResource("m.m3d", model(square("a", 0, 0, 1, 0)));
    engine::Animation3D* walk = engine::Animation3D::create("m.m3d");
    ASSERT_TRUE(walk);
    // The animation lasts 2 s, so a start at 1.5 s leaves 0.5 s of the 5 s asked for. A start at 3
    // s lies past the end and leaves a duration of 0, still with a valid action.
    RefPtr<engine::Animate3D> tail = engine::Animate3D::create(walk, 1.5f, 5);
    EXPECT_FLOAT_EQ(tail->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(engine::Animate3D::create(walk, 3, 1)->getDuration(), 0.0f);
    EXPECT_FALSE(engine::Animate3D::create(nullptr, 0, 1));

    engine::Scene* scene = runScene();
    Sprite3D* sprite = Sprite3D::create("m.m3d");
    scene->addChild(sprite);
    auto* animate = engine::Animate3D::create(walk, 0, 2);
    sprite->runAction(engine::RepeatForever::create(animate));
    // After 2.5 s a loop of 2 s is 0.5 s into its second pass, and the repeat still counts as one
    // running action.
    advance(2.5);
    EXPECT_NEAR(animate->getCurrentTime(), 0.5f, 1e-3f);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}
