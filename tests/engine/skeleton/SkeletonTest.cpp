/*
 * Checks a posed skeleton against positions worked out by hand from the shared fixture. The tests
 * change bones, slots or skins, call updateWorldTransform() where world values are to follow, and
 * then read bones, attachments or hit polygons. They also mark which state belongs to one
 * instance, such as the attachment a slot shows, and which lies in data shared between instances.
 */
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using namespace engine;

namespace {

TEST(Skeleton, WorldTransformsFollowTheParentChain) {
    // The constructor already leaves world transforms worked out, as they are read here with no
    // update call.
    Skeleton skeleton(loadFixtureSkeleton());
    Bone* hip = skeleton.findBone("hip");
    Bone* arm = skeleton.findBone("arm");
    ASSERT_TRUE(hip && arm);
    EXPECT_NEAR(hip->getWorldX(), 10, 1e-5);
    EXPECT_NEAR(hip->getWorldY(), 0, 1e-5);
    EXPECT_NEAR(hip->getWorldRotationX(), 90, 1e-4);
    EXPECT_NEAR(arm->getWorldX(), 10, 1e-5);
    EXPECT_NEAR(arm->getWorldY(), 5, 1e-5);
    // 180 and -180 are the same direction, and rounding decides which one comes out.
    EXPECT_NEAR(std::fabs(arm->getWorldRotationX()), 180, 1e-4);
    EXPECT_NEAR(arm->getWorldScaleX(), 2, 1e-5);
    // A point one unit along the arm lies two units further along world -x.
    Vec2 tip = arm->localToWorld({1, 0});
    EXPECT_NEAR(tip.x, 8, 1e-5);
    EXPECT_NEAR(tip.y, 5, 1e-5);
    Vec2 back = arm->worldToLocal(tip);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);

    skeleton.setPosition(100, 50);
    hip->setRotation(0);
    skeleton.updateWorldTransform();
    // With the hip unturned, the arm's offset runs along x: 100 + 10 + 5 = 115.
    EXPECT_NEAR(arm->getWorldX(), 115, 1e-4);
    EXPECT_NEAR(arm->getWorldY(), 50, 1e-4);
    EXPECT_NEAR(arm->getWorldRotationX(), 90, 1e-4);
}

TEST(Skeleton, SetupPoseRestoresBonesSlotsAndDrawOrder) {
    Skeleton skeleton(loadFixtureSkeleton());
    Bone* hip = skeleton.findBone("hip");
    Slot* head = skeleton.findSlot("head");
    hip->setX(99);
    head->setColor(Color4F{0, 0, 0, 0});
    head->setAttachment(nullptr);
    std::swap(skeleton.getDrawOrder()[0], skeleton.getDrawOrder()[1]);

    // Bones and slots are restored apart: this call leaves the head empty, and
    // setSlotsToSetupPose() brings back its attachment, its colour and the draw order.
    skeleton.setBonesToSetupPose();
    EXPECT_FLOAT_EQ(hip->getX(), 10);
    EXPECT_EQ(head->getAttachment(), nullptr);
    skeleton.setSlotsToSetupPose();
    ASSERT_NE(head->getAttachment(), nullptr);
    EXPECT_EQ(head->getAttachment()->getName(), "head");
    EXPECT_FLOAT_EQ(head->getColor().r, 1);
    EXPECT_EQ(skeleton.getDrawOrder()[0]->getData().name, "body");
}

TEST(Skeleton, SkinsSwitchByName) {
    RefPtr<SkeletonData> data = loadFixtureSkeleton();
    Skeleton skeleton(data);
    Slot* body = skeleton.findSlot("body");
    Attachment* defaultBody = body->getAttachment();
    ASSERT_NE(defaultBody, nullptr);
    EXPECT_FALSE(skeleton.setSkin("nope"));

    // No skin yet: the new skin's setup attachments are attached.
    ASSERT_TRUE(skeleton.setSkin("red"));
    Attachment* redBody = body->getAttachment();
    EXPECT_NE(redBody, defaultBody);
    EXPECT_EQ(redBody->getName(), "hat");
    // Lookups go to the current skin, then the default skin.
    EXPECT_EQ(skeleton.getAttachment(0, "body"), redBody);
    EXPECT_EQ(skeleton.getAttachment(1, "hat"), data->getDefaultSkin()->getAttachment(1, "hat"));

    // With a current skin, only slots showing an attachment of that skin switch.
    Skin blue("blue");
    RefPtr<Attachment> blueBody = data->getDefaultSkin()->getEntries().begin()->second;
    blue.addAttachment(0, "body", blueBody);
    // The head shows an attachment of the default skin, not of red, so it must stay although blue
    // has one for that slot.
    blue.addAttachment(1, "head", blueBody);
    skeleton.setSkin(&blue);
    EXPECT_EQ(body->getAttachment(), blueBody.get());
    EXPECT_EQ(skeleton.findSlot("head")->getAttachment()->getName(), "head");
}

TEST(Skeleton, AttachmentsAreSharedByInstancesOfTheSameData) {
    RefPtr<SkeletonData> data = loadFixtureSkeleton();
    Skeleton first(data), second(data);
    auto* firstBody = dynamic_cast<RegionAttachment*>(first.findSlot("body")->getAttachment());
    auto* secondBody = dynamic_cast<RegionAttachment*>(second.findSlot("body")->getAttachment());
    ASSERT_NE(firstBody, nullptr);
    firstBody->setColor(Color4F{0.5f, 0.5f, 0.5f, 1});
    // Both instances point at one attachment object, so a tint on it shows in each; which
    // attachment a slot shows is kept per instance.
    EXPECT_FLOAT_EQ(secondBody->getColor().r, 0.5f);
    EXPECT_TRUE(first.setAttachment("head", "hat"));
    EXPECT_EQ(second.findSlot("head")->getAttachment()->getName(), "head");
    EXPECT_FALSE(first.setAttachment("head", "ghost"));
    EXPECT_TRUE(first.setAttachment("head", ""));
    EXPECT_EQ(first.findSlot("head")->getAttachment(), nullptr);
}

TEST(Skeleton, RegionCornersAndWeightedMeshFollowTheirBones) {
    Skeleton skeleton(loadFixtureSkeleton());
    auto* body = dynamic_cast<RegionAttachment*>(skeleton.findSlot("body")->getAttachment());
    ASSERT_NE(body, nullptr);
    float corners[8];
    // The local corner (-8, -8) turned by 90 degrees is (8, -8), to which the hip's (10, 0) is
    // added.
    body->computeWorldVertices(*skeleton.findBone("hip"), corners);
    // A 16 x 16 square centred on the hip at (10, 0), turned 90 degrees: bottom left lands at (18, -8).
    EXPECT_NEAR(corners[0], 18, 1e-4);
    EXPECT_NEAR(corners[1], -8, 1e-4);

    Slot* cloth = skeleton.findSlot("cloth");
    auto* mesh = dynamic_cast<MeshAttachment*>(cloth->getAttachment());
    ASSERT_NE(mesh, nullptr);
    float vertices[6];
    mesh->computeWorldVertices(skeleton, *cloth, vertices);
    EXPECT_NEAR(vertices[0], 10, 1e-4); // the hip's origin
    EXPECT_NEAR(vertices[1], 0, 1e-4);
    EXPECT_NEAR(vertices[2], 10, 1e-4); // four along the turned hip
    EXPECT_NEAR(vertices[3], 4, 1e-4);
    EXPECT_NEAR(vertices[4], 10, 1e-4); // halfway between hip and arm
    EXPECT_NEAR(vertices[5], 2.5, 1e-4);

    Rect bounds = skeleton.getBounds();
    EXPECT_NEAR(bounds.getMaxX(), 18, 1e-4);
    // The hit box reaches down to -10, so a lowest y of -8 shows that bounding boxes are left out
    // of the bounds.
    EXPECT_NEAR(bounds.getMinY(), -8, 1e-4);
}

TEST(SkeletonBounds, PointsInsideTheWorldPolygonsOfBoundingBoxes) {
    Skeleton skeleton(loadFixtureSkeleton());
    SkeletonBounds bounds;
    bounds.update(skeleton);
    ASSERT_EQ(bounds.getPolygons().size(), 1u);
    EXPECT_NE(bounds.containsPoint({0, 0}), nullptr);
    EXPECT_NE(bounds.containsPoint({9.9f, -9.9f}), nullptr);
    EXPECT_EQ(bounds.containsPoint({10.1f, 0}), nullptr);
    EXPECT_EQ(bounds.getBoundingRect(), Rect(-10, -10, 20, 20));
    ASSERT_NE(bounds.findPolygon("hit"), nullptr);

    // The polygon moves with its bone.
    skeleton.getRootBone()->setRotation(45);
    skeleton.updateWorldTransform();
    // Polygons are kept from the last update(), so it runs again after the bones move.
    bounds.update(skeleton);
    // Turned by 45 degrees, the square's corners lie on the axes, about 14.14 from the centre. So
    // (0, 13) is now inside, while (9.5, 9.5) is out, as 9.5 + 9.5 = 19 is more than 14.14.
    EXPECT_NE(bounds.containsPoint({0, 13}), nullptr);
    EXPECT_EQ(bounds.containsPoint({9.5f, 9.5f}), nullptr);

    // A concave polygon: the notch is outside.
    std::vector<float> u = {0, 0, 3, 0, 3, 3, 2, 3, 2, 1, 1, 1, 1, 3, 0, 3};
    // The notch runs from x 1 to 2 above y 1: x 0.5 is in the left arm, 1.5 between the arms.
    EXPECT_TRUE(SkeletonBounds::polygonContainsPoint(u, {0.5f, 2}));
    EXPECT_FALSE(SkeletonBounds::polygonContainsPoint(u, {1.5f, 2}));
}

} // namespace
