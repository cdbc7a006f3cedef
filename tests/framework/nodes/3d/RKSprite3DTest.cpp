// The framework's 3D sprite over the pack's toy box (a body of 100 units a side round its origin and
// a lid of 60 x 20 x 60 on top, from y 50 to 70): its hit test on a frame of twice the design's
// pixels, its touch box and debug drawing, its animations and its clone.

#include "engine/3d/Camera.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Scene.h"
#include "engine/storage/FileUtils.h"
#include "framework/nodes/DrawNode3D.h"
#include "framework/nodes/RKSprite3D.h"
#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <string>

using engine::AABB;
using engine::Camera;
using engine::RefPtr;
using engine::Vec2;
using engine::Vec3;

namespace {

// A relative path, found through the search path that SetUp adds.
constexpr const char* kModel = "3d/toybox.m3d";
const Vec2 kCentre{384, 700};

class RKSprite3DTest : public engine::test::DirectorFixture {
protected:
    // The configuration is set in the constructor because that runs before SetUp, where the base
    // fixture does its own preparation.
    RKSprite3DTest() {
        // Frame pixels are twice the design units: a hit test that mixes the two misses.
        configure({{1536, 3000}, {768, 1363}, engine::ResolutionPolicy::FIXED_WIDTH, true});
    }
    void SetUp() override {
        DirectorFixture::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(std::string(ASSET_PACK_DIR) + "/");
        // This id is static and outlives a test, so it is reset on both sides: a touch left over
        // from one test must not decide how the next one handles its own.
        RKBase::globalMovingTouchId = -1;
    }
    void TearDown() override {
        RKBase::globalMovingTouchId = -1;
        DirectorFixture::TearDown();
    }

    // A sprite made before runScene could be freed by that drain before addChild retains it. Later
    // calls within a test reuse the same scene.
    RKSprite3D* addSprite(Camera* camera = nullptr) {
        if (!scene) {
            scene = runScene(); // first: its frame drains the autorelease pool
        }
        RKSprite3D* sprite = RKSprite3D::create(kModel, camera);
        sprite->setPosition(kCentre);
        scene->addChild(sprite);
        return sprite;
    }

    // Asks the sprite directly, without dispatching a touch. The touch carries the point in both
    // design and view coordinates, and adopt takes over the reference that new created.
    bool hits(RKSprite3D* sprite, const Vec2& design) {
        RefPtr<engine::Touch> touch = RefPtr<engine::Touch>::adopt(new engine::Touch());
        touch->setTouchInfo(1, design, designToView(design));
        return sprite->containsTouchLocation(touch.get());
    }

    // Looks straight down -z at the model from 1000 units in front of it, a little above its centre.
    Camera* perspectiveCamera() {
        engine::Size window = director()->getWinSize();
        Camera* camera = Camera::createPerspective(60, window.width / window.height, 1, 5000);
        camera->lookAt({384, 750, 1000}, {384, 750, 0}, {0, 1, 0});
        // The caller gets no reference of its own and must pass the camera on or hold it in a
        // RefPtr before the pool drains.
        return camera;
    }

    engine::Scene* scene = nullptr;
};

} // namespace

TEST_F(RKSprite3DTest, CreatesFromThePackWithItsBoundingBoxAsContentSize) {
    RKSprite3D* sprite = addSprite();
    ASSERT_TRUE(sprite);
    // The body reaches from -50 to 50 and the lid up to 70, hence a height of 120. The node's
    // origin is the body's centre and not a corner, so the world rectangle starts at 384 - 50 =
    // 334 and 700 - 50 = 650.
    EXPECT_EQ(sprite->getContentSize(), (engine::Size{100, 120}));
    EXPECT_EQ(sprite->getContentScaleSize(), (engine::Size{100, 120}));
    EXPECT_EQ(RKBase::nodeRKInstanceType(sprite), RKBase::INSTANCE_SPRITE3D);
    EXPECT_EQ(sprite->getModelFileName(), kModel);
    EXPECT_EQ(sprite->getModelTextureFileName(), "");
    EXPECT_EQ(sprite->getContentRectInWorld(), (engine::Rect{334, 650, 100, 120}));
    EXPECT_EQ(sprite->getContentRectInNode(), (engine::Rect{-50, -50, 100, 120}));

    RefPtr<RKSprite3D> painted = RKSprite3D::create(kModel, "base/none.png", nullptr);
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->getModelTextureFileName(), "base/none.png");
    EXPECT_FALSE(RKSprite3D::create("3d/missing.m3d", nullptr));
}

TEST_F(RKSprite3DTest, TouchThroughTheModelHitsAndBesideItMissesWhateverTheCamera) {
    struct Case {
        const char* name;
        bool perspective;
    };
    // The default camera must come first. perspectiveCamera() is evaluated before addSprite's
    // body, and by then the scene has to exist, or the drain in runScene could release the camera
    // before the sprite receives it.
    for (const Case& c : {Case{"scene's default camera", false}, Case{"perspective camera", true}}) {
        SCOPED_TRACE(c.name);
        RKSprite3D* sprite = addSprite(c.perspective ? perspectiveCamera() : nullptr);
        EXPECT_TRUE(hits(sprite, kCentre));
        // The lid spans 50 to 70 above the centre, so 62 passes through it and above the body.
        EXPECT_TRUE(hits(sprite, kCentre + Vec2{0, 62}));    // the lid, in the box of both meshes
        EXPECT_FALSE(hits(sprite, kCentre + Vec2{120, 0}));  // beside the body
        EXPECT_FALSE(hits(sprite, kCentre + Vec2{0, -120})); // below
        sprite->removeFromParent();
    }
}

TEST_F(RKSprite3DTest, TapThroughTheModelClicksIt) {
    RKSprite3D* sprite = addSprite();
    int clicks = 0;
    sprite->setOnClick([&](engine::Node*, RKTouchEvent*) { ++clicks; });
    // Unlike hits, tap sends the touch through the dispatcher. The miss comes first, so a click
    // counted there cannot be hidden by the real one.
    tap(1, kCentre + Vec2{120, 0});
    EXPECT_EQ(clicks, 0);
    tap(1, kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RKSprite3DTest, MissesWithoutACameraOrARay) {
    RefPtr<RKSprite3D> offStage = RKSprite3D::create(kModel, nullptr);
    offStage->setPosition(kCentre);
    EXPECT_FALSE(hits(offStage.get(), kCentre)); // no running scene, so no default camera

    RefPtr<Camera> blind = Camera::createPerspective(60, 1, 1, 100);
    // Eye and target coincide, which leaves no viewing direction. The RefPtr keeps this camera
    // alive while addSprite runs the scene's first frame.
    blind->lookAt({1, 1, 1}, {1, 1, 1}, {0, 1, 0}); // nothing can be unprojected
    RKSprite3D* sprite = addSprite(blind.get());
    EXPECT_FALSE(hits(sprite, kCentre));
}

TEST_F(RKSprite3DTest, CustomTouchBoxServesHitsAndDebugDrawingUntilCancelled) {
    RKSprite3D* sprite = addSprite();
    // The box is in the node's own space and lies wholly beside the model: its middle is x 200,
    // while the model ends at 50. The centre must therefore miss and a point 200 to the right must
    // hit.
    AABB custom({150, -10, -10}, {250, 10, 10});
    sprite->setCustomizeTouchAABB(custom);
    sprite->setDebugDrawEnabled(true);
    EXPECT_FALSE(hits(sprite, kCentre));
    EXPECT_TRUE(hits(sprite, kCentre + Vec2{200, 0}));
    // Several frames show that the box is redrawn and not appended: the count stays at 24 and does
    // not grow to 48 and 72.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        step(1);
        ASSERT_TRUE(sprite->getDebugNode());
        EXPECT_EQ(sprite->getDebugNode()->getVertexCount(), 24);
        EXPECT_EQ(sprite->getDebugNode()->getVertices()[0].position, custom.getCorners()[0]);
        EXPECT_EQ(sprite->getDebugNode()->getVertices()[0].color[1], 255);
    }

    // The step lets the debug node redraw with the model's own box. Corner 0 has the lowest x and
    // the highest y and z, which gives (-50, 70, 50).
    sprite->cancelCustomizeTouchAABB();
    step(1);
    EXPECT_TRUE(hits(sprite, kCentre));
    EXPECT_FALSE(hits(sprite, kCentre + Vec2{200, 0}));
    EXPECT_EQ(sprite->getDebugNode()->getVertexCount(), 24);
    EXPECT_EQ(sprite->getDebugNode()->getVertices()[0].position, (Vec3{-50, 70, 50}));

    // Switching off takes the debug node out of the children at once, and the last step runs a
    // frame without it.
    sprite->setDebugDrawEnabled(false);
    EXPECT_FALSE(sprite->getDebugNode());
    EXPECT_TRUE(sprite->getChildren().empty());
    step(1);
}

TEST_F(RKSprite3DTest, DefaultAnimationLoopsForeverOrPlaysItsRepeatCount) {
    struct Case {
        int repeatCount;
        bool runningAfterSixSeconds;
    };
    for (const Case& c : {Case{0, true}, Case{3, false}}) {
        SCOPED_TRACE(c.repeatCount);
        RKSprite3D* sprite = addSprite();
        // A long action with a tag stands in the way: the final true of playAnimation must stop
        // it, after which the pointer other must not be used.
        engine::Action* other = sprite->runAction(engine::DelayTime::create(100));
        other->setTag(7);
        engine::Action* played = sprite->playAnimation(0, 2.0f, c.repeatCount, true);
        ASSERT_TRUE(played);
        EXPECT_FALSE(sprite->getActionByTag(7));
        EXPECT_EQ(dynamic_cast<engine::RepeatForever*>(played) != nullptr, c.repeatCount == 0);
        // Three rounds of 2 seconds are 360 frames at 60 a second. The action must still run after
        // 359 and be gone after one more, while a repeat count of 0 goes on.
        step(359);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
        step(1);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), c.runningAfterSixSeconds ? 1u : 0u);
        sprite->removeFromParent();
    }
}

TEST_F(RKSprite3DTest, MissingAnimationAnswersNullAndLeavesTheActionsAlone) {
    RKSprite3D* sprite = addSprite();
    sprite->runAction(engine::DelayTime::create(100));
    // Both calls ask to stop the running actions, yet the delay survives, so the animation must be
    // found before anything is stopped.
    EXPECT_FALSE(sprite->playAnimation("", "fly", 0, 1, 1, true));
    EXPECT_FALSE(sprite->playAnimation("3d/missing.m3d", "", 0, 1, 1, true));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    // With false as the last argument the animation runs beside the delay, which makes two
    // actions.
    EXPECT_TRUE(sprite->playAnimation("", "shake", 0, 0.5f, 1, false));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 2u);
}

TEST_F(RKSprite3DTest, CloneHasTheModelAndLookButNoCamera) {
    // No frame runs in this test, so the sprite needs no parent to stay alive. The camera is held
    // here because the comparison below needs it.
    RefPtr<Camera> camera = perspectiveCamera();
    RKSprite3D* sprite = RKSprite3D::create(kModel, "base/none.png", camera.get());
    EXPECT_EQ(sprite->getCamera3d(), camera.get());
    sprite->setOpacity(100);
    sprite->setColor({10, 20, 30});
    RefPtr<RKSprite3D> copy(dynamic_cast<RKSprite3D*>(sprite->clone(true, true)));
    ASSERT_TRUE(copy);
    // The copy does not share the original's camera, so it falls back on the scene's default until
    // it is given one.
    EXPECT_EQ(copy->getCamera3d(), nullptr);
    EXPECT_EQ(copy->getModelFileName(), kModel);
    EXPECT_EQ(copy->getModelTextureFileName(), "base/none.png");
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_EQ(copy->getColor(), (engine::Color3B{10, 20, 30}));
    EXPECT_EQ(RKBase::nodeRKInstanceType(copy.get()), RKBase::INSTANCE_SPRITE3D);
}
