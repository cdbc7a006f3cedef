// Boxes, rays and cameras: where a ray meets a box, and how a camera turns view points into world
// points and back.

#include "engine/3d/AABB.h"
#include "engine/3d/Camera.h"
#include "engine/3d/OBB.h"
#include "engine/3d/Ray.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/nodes/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::AABB;
using engine::Camera;
using engine::Mat4;
using engine::OBB;
using engine::Ray;
using engine::Vec3;

namespace {

constexpr float kQuarterTurn = 3.14159265358979f / 2;

// Compares each coordinate on its own, so a failure names the axis that is off.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Cameras are made autoreleased; no director drains the pool here.
class CameraTest : public ::testing::Test {
protected:
    // Runs after the test body, when its RefPtrs have already let go; draining then gives up the
    // pool's own references, so no camera lingers into the next test.
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
};

} // namespace

TEST(AABB, CornersPairAcrossTheFacesAndTransformKeepsTheExtent) {
    AABB box({-1, -2, -3}, {1, 2, 3});
    auto corners = box.getCorners();
    // Corners i and 7 - i share x and y and lie on opposite z faces: 0 pairs with 7, 3 with 4. The
    // first four are on the face with the larger z.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(corners[static_cast<std::size_t>(i)].z, 3);
        EXPECT_EQ(corners[static_cast<std::size_t>(7 - i)].z, -3);
        EXPECT_EQ(corners[static_cast<std::size_t>(i)].x, corners[static_cast<std::size_t>(7 - i)].x);
        EXPECT_EQ(corners[static_cast<std::size_t>(i)].y, corners[static_cast<std::size_t>(7 - i)].y);
    }
    // The right-hand matrix acts first: the quarter turn swaps the half extents 1 and 2 of x and
    // y, then the shift moves the centre to x = 10. That gives x from 8 to 12 and y from -1 to 1.
    AABB turned = box.transformed(Mat4::translation(10, 0, 0) * Mat4::rotationZ(kQuarterTurn));
    expectNear(turned.getMin(), {8, -1, -3});
    expectNear(turned.getMax(), {12, 1, 3});

    // An empty box has no place to move, so it stays empty under a transform, and merging a box
    // into it must take over that box's corner rather than stretch from the origin.
    AABB empty;
    EXPECT_TRUE(empty.transformed(Mat4::translation(1, 1, 1)).isEmpty());
    empty.merge(box);
    EXPECT_EQ(empty.getMin(), box.getMin());
}

TEST(Ray, MeetsABoxOnlyWhereItPassesThroughIt) {
    // A unit box at the origin, turned a quarter and stretched to 4 along x before the turn, so it
    // reaches from -2 to 2 along y.
    OBB box(AABB({-1, -1, -1}, {1, 1, 1}));
    box.transform(Mat4::rotationZ(kQuarterTurn) * Mat4::scale(2, 1, 1));
    struct Case {
        const char* name;
        Vec3 origin, direction;
        bool hits;
        float distance;
    };
    // The box spans 1 either way in x and z, and 2 in y. A ray from z = 10 therefore meets the
    // face at z = 1 after 9 units; y = 1.9 is still inside, x = 1.1 is just outside. A start
    // inside the box counts as a hit at distance 0.
    const Case cases[] = {
        {"through the centre", {0, 0, 10}, {0, 0, -1}, true, 9},
        {"along the stretched side", {0, 1.9f, 10}, {0, 0, -1}, true, 9},
        {"beside the narrow side", {1.1f, 0, 10}, {0, 0, -1}, false, 0},
        {"pointing away", {0, 0, 10}, {0, 0, 1}, false, 0},
        {"from inside", {0, 0, 0}, {1, 0, 0}, true, 0},
        {"parallel outside", {0, 3, 0}, {1, 0, 0}, false, 0},
        {"no direction", {0, 0, 10}, {0, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float distance = -1;
        EXPECT_EQ(Ray(c.origin, c.direction).intersects(box, &distance), c.hits);
        // The distance is compared only for hits; on a miss the test makes no demand on it.
        if (c.hits) {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        }
    }
    EXPECT_FALSE(Ray({0, 0, 10}, {0, 0, -1}).intersects(AABB()));
}

TEST_F(CameraTest, DefaultCameraUnprojectsViewPointsOntoTheStage) {
    engine::Scene::setStageSize({768, 1363});
    engine::RefPtr<Camera> camera = Camera::createDefault();
    ASSERT_TRUE(camera);
    Vec3 nearPoint, farPoint;
    // View y runs down and world y up, so view y 63 becomes 1363 - 63 = 1300, while x stays 100.
    // Depth 0 is the near end of the view and depth 1 the far end.
    ASSERT_TRUE(camera->unproject({768, 1363}, {100, 63, 0}, nearPoint));
    ASSERT_TRUE(camera->unproject({768, 1363}, {100, 63, 1}, farPoint));
    expectNear(nearPoint, {100, 1300, engine::Scene::PROJECTION_DEPTH});
    expectNear(farPoint, {100, 1300, -engine::Scene::PROJECTION_DEPTH});
    engine::Vec2 view;
    ASSERT_TRUE(camera->project({768, 1363}, {100, 1300, 5}, view));
    EXPECT_NEAR(view.x, 100, 1e-3f);
    EXPECT_NEAR(view.y, 63, 1e-3f);

    // The stage size is set on the class, not on a camera. With a zero size no default camera can
    // be made, and the result is null.
    engine::Scene::setStageSize(engine::Size::ZERO);
    EXPECT_FALSE(Camera::createDefault());
}

TEST_F(CameraTest, PerspectiveUnprojectRetracesProjectAndRefusesWhatHasNoWorldPoint) {
    // A near plane at 0 and an opening angle of 180 degrees have no usable perspective matrix, so
    // creation must yield null.
    EXPECT_FALSE(Camera::createPerspective(60, 1, 0, 100));
    EXPECT_FALSE(Camera::createPerspective(180, 1, 1, 100));
    engine::RefPtr<Camera> camera = Camera::createPerspective(60, 768.0f / 1363.0f, 1, 2000);
    ASSERT_TRUE(camera);
    // The eye stands 1000 in front of the plane z = 0, so the point tested next lies well between
    // the near plane at 1 and the far plane at 2000.
    camera->lookAt({384, 681, 1000}, {384, 681, 0}, {0, 1, 0});
    const engine::Size view{768, 1363};
    engine::Vec2 projected;
    ASSERT_TRUE(camera->project(view, {500, 700, 0}, projected));
    Vec3 nearPoint, farPoint;
    ASSERT_TRUE(camera->unproject(view, {projected.x, projected.y, 0}, nearPoint));
    ASSERT_TRUE(camera->unproject(view, {projected.x, projected.y, 1}, farPoint));
    // The world point lies on the line between the two.
    Vec3 along = (farPoint - nearPoint).getNormalized();
    Vec3 toPoint = Vec3{500, 700, 0} - nearPoint;
    // Drops the world point onto the line through the two unprojected points and expects to land
    // on the point itself. The tolerance is wider than usual because errors grow over the long way
    // from the near plane.
    expectNear(nearPoint + along * toPoint.dot(along), {500, 700, 0}, 0.05f);
    EXPECT_FALSE(camera->project(view, {384, 681, 1500}, projected)); // behind the eye

    // Marker values: the refused calls below, one for a view of zero width and one for a camera
    // whose eye and target coincide, must leave the output as it was.
    Vec3 untouched{7, 7, 7};
    EXPECT_FALSE(camera->unproject({0, 100}, {1, 1, 0}, untouched));
    camera->lookAt({1, 1, 1}, {1, 1, 1}, {0, 1, 0}); // a view that sees nothing
    EXPECT_FALSE(camera->unproject(view, {1, 1, 0}, untouched));
    EXPECT_EQ(untouched, (Vec3{7, 7, 7}));
}
