// The line node: its storage, its segments read back from the frame where the camera projects them,
// the renderer's statistics and the rebuild after the background.

#include "engine/3d/AABB.h"
#include "engine/3d/Camera.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakPtr.h"
#include "engine/nodes/Scene.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "framework/nodes/DrawNode3D.h"
#include "tests/support/DirectorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Color4B;
using engine::Color4F;
using engine::RefPtr;
using engine::Vec3;

namespace {

// The float colours go into drawLine and the byte colours are compared with pixels read back, so
// each pair must describe the same opaque colour.
const Color4F kGreen{0, 1, 0, 1};
const Color4F kRed{1, 0, 0, 1};
const Color4B kGreenPixel{0, 255, 0, 255};
const Color4B kRedPixel{255, 0, 0, 255};
const Color4B kBlackPixel{0, 0, 0, 255};

// Counts its buffer rebuilds.
class RecordingDrawNode3D : public DrawNode3D {
public:
    // Construction has two phases: a failed init deletes the node, while a finished one goes to
    // the autorelease pool. The caller must add the node to a parent or hold it in a RefPtr before
    // the pool drains.
    static RecordingDrawNode3D* create() {
        auto* node = new RecordingDrawNode3D();
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    int rebuilds = 0;

protected:
    bool setupBuffer() override {
        ++rebuilds;
        return DrawNode3D::setupBuffer();
    }
};

class DrawNode3DTest : public engine::test::DirectorFixture {
protected:
    // GTEST_SKIP returns from here, so scene stays null, and the test body does not run.
    void SetUp() override {
        DirectorFixture::SetUp();
        if (!view()->getContext()) {
            GTEST_SKIP() << "no GL context";
        }
        scene = runScene();
    }

    DrawNode3D* addLineNode() {
        DrawNode3D* node = DrawNode3D::create();
        scene->addChild(node);
        return node;
    }

    // The frame's pixel under a world point, as the scene's default camera projects it.
    Color4B pixelAt(const Vec3& world) {
        // The projected point is used directly as a pixel index, which holds only while one window
        // unit is one frame pixel. The cast cuts 200.5 down to pixel 200. A frame must have been
        // stepped first, since this reads back what is already drawn.
        RefPtr<engine::Camera> camera = engine::Camera::createDefault();
        engine::Vec2 point;
        EXPECT_TRUE(camera->project(director()->getWinSize(), world, point));
        RefPtr<engine::Image> shot = view()->getContext()->readPixels();
        return shot->getPixel(static_cast<int>(point.x), static_cast<int>(point.y));
    }

    engine::Scene* scene = nullptr;
};

} // namespace

TEST_F(DrawNode3DTest, StorageDoublesOnTheSegmentThatNoLongerFitsAndIsZeroed) {
    RefPtr<DrawNode3D> node = DrawNode3D::create();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getCapacity(), DrawNode3D::INITIAL_CAPACITY);
    // A segment stores two vertices, so segment 256 fills the 512 places exactly and segment 257
    // makes the storage double. The 300 segments leave 600 vertices in 1024 places.
    for (int segment = 1; segment <= 300; ++segment) {
        node->drawLine({0, 0, 0}, {1, 1, 1}, kGreen);
        SCOPED_TRACE(segment);
        ASSERT_EQ(node->getCapacity(), segment <= 256 ? 512 : 1024);
    }
    EXPECT_EQ(node->getVertexCount(), 600);
    for (int i = 600; i < 1024; ++i) {
        const DrawNode3D::Vertex& vertex = node->getVertices()[i];
        ASSERT_EQ(vertex.position, Vec3{}) << i;
        ASSERT_EQ(vertex.color[3], 0) << i;
    }
    node->clear();
    EXPECT_EQ(node->getVertexCount(), 0);
    EXPECT_EQ(node->getCapacity(), 1024);
    // Doubling 1024 would give 2048, but the request exceeds the present capacity and is added to
    // it: 1024 + 2000 = 3024.
    node->ensureCapacity(2000);
    EXPECT_EQ(node->getCapacity(), 3024);
}

TEST_F(DrawNode3DTest, ColoursAreClampedBeforeTheyBecomeBytes) {
    RefPtr<DrawNode3D> node = DrawNode3D::create();
    // One colour covers four cases: 2.0 is cut to 1 and gives 255, -1.0 gives 0, 0.5 becomes 127.5
    // and rounds to 128, and NaN ends as 0.
    node->drawLine({0, 0, 0}, {1, 0, 0}, {2.0f, -1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()});
    const std::uint8_t* color = node->getVertices()[1].color;
    EXPECT_EQ(color[0], 255);
    EXPECT_EQ(color[1], 0);
    EXPECT_EQ(color[2], 128);
    EXPECT_EQ(color[3], 0);
}

TEST_F(DrawNode3DTest, CubeIsTheTwelveEdgesOfTheBox) {
    RefPtr<DrawNode3D> node = DrawNode3D::create();
    engine::AABB box({0, 0, 0}, {1, 2, 3});
    auto corners = box.getCorners();
    node->drawCube(corners, kGreen);
    ASSERT_EQ(node->getVertexCount(), 24);
    // Every segment runs along one axis: two of its coordinates agree.
    for (int i = 0; i < 24; i += 2) {
        SCOPED_TRACE(i);
        Vec3 a = node->getVertices()[i].position, b = node->getVertices()[i + 1].position;
        // The comparisons add up as 0 or 1. An edge gives 2, a face diagonal 1, a space diagonal 0
        // and a segment of no length 3.
        EXPECT_EQ((a.x == b.x) + (a.y == b.y) + (a.z == b.z), 2);
    }
    EXPECT_EQ(node->getVertices()[16].position, corners[0]);
    EXPECT_EQ(node->getVertices()[17].position, corners[7]);
}

TEST_F(DrawNode3DTest, SegmentLandsWhereTheCameraProjectsItAndNowhereElse) {
    // On pixel centres, so that the rasteriser has no edge to decide.
    DrawNode3D* node = addLineNode();
    // The probes below lie on the line, ten units beside it, and fifty units past its end at x
    // 300.5.
    node->drawLine({100.5f, 400.5f, 0}, {300.5f, 400.5f, 0}, kGreen);
    step(1);
    EXPECT_EQ(pixelAt({200.5f, 400.5f, 0}), kGreenPixel);
    EXPECT_EQ(pixelAt({200.5f, 410.5f, 0}), kBlackPixel);
    EXPECT_EQ(pixelAt({350.5f, 400.5f, 0}), kBlackPixel);
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawCallCount(), 1u);
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnVertexCount(), 2u);

    // Moved by its node, and uploaded again after a change.
    node->setPosition({0, 100});
    // Without clear the first segment would stay in storage. With the node 100 higher, the new
    // line covers y 500.5 to 700.5: 650.5 proves the move, 450.5 would be green without it, and
    // (200.5, 500.5) is where the old segment would now show.
    node->clear();
    node->drawLine({100.5f, 400.5f, 0}, {100.5f, 600.5f, 0}, kGreen);
    step(1);
    EXPECT_EQ(pixelAt({100.5f, 650.5f, 0}), kGreenPixel);
    EXPECT_EQ(pixelAt({100.5f, 450.5f, 0}), kBlackPixel);
    EXPECT_EQ(pixelAt({200.5f, 500.5f, 0}), kBlackPixel);

    // Once drawn and taken off the stage, nothing holds it any more.
    engine::WeakPtr<DrawNode3D> drawn(node);
    node->removeFromParent();
    step(1);
    EXPECT_FALSE(drawn.get());
}

TEST_F(DrawNode3DTest, NearerSegmentWinsTheDepthTestWhicheverDrawsFirst) {
    struct Case {
        const char* name;
        float firstZ, secondZ;
        Color4B expected;
    };
    // The lines cross at (200.5, 500.5), and the one at z 100 must win there. The probes use z 0,
    // so they rely on the default camera putting points of different depth on the same pixel.
    const Case cases[] = {
        {"first nearer", 100, -100, kGreenPixel},
        {"second nearer", -100, 100, kRedPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        addLineNode()->drawLine({100.5f, 500.5f, c.firstZ}, {300.5f, 500.5f, c.firstZ}, kGreen);
        addLineNode()->drawLine({200.5f, 400.5f, c.secondZ}, {200.5f, 600.5f, c.secondZ}, kRed);
        step(1);
        EXPECT_EQ(pixelAt({200.5f, 500.5f, 0}), c.expected);
        // Here only the red line passes, which proves that it was drawn even when it loses the
        // crossing.
        EXPECT_EQ(pixelAt({200.5f, 450.5f, 0}), kRedPixel);
    }
}

TEST_F(DrawNode3DTest, EachReturnFromTheBackgroundRebuildsEveryNodeOnceWithoutTheOldBuffer) {
    RecordingDrawNode3D* first = RecordingDrawNode3D::create();
    RecordingDrawNode3D* second = RecordingDrawNode3D::create();
    scene->addChild(first);
    scene->addChild(second);
    first->rebuilds = second->rebuilds = 0; // the one of creation
    // The second node stays empty, so its count shows that a node without segments is rebuilt too.
    first->drawLine({100.5f, 500.5f, 0}, {300.5f, 500.5f, 0}, kGreen);
    step(1);
    for (int back = 1; back <= 2; ++back) {
        SCOPED_TRACE(back);
        GLuint old = first->getVertexBuffer();
        director()->enterBackground();
        director()->enterForeground();
        EXPECT_EQ(first->rebuilds, back);
        EXPECT_EQ(second->rebuilds, back);
        // A name GL hands out again was deleted first; any other old name must be gone.
        EXPECT_TRUE(first->getVertexBuffer() == old || !glIsBuffer(old));
    }
    // No line is drawn again after the return, so the green pixel proves that the vertices
    // outlived the GL buffer and were uploaded to the new one.
    step(1);
    EXPECT_EQ(pixelAt({200.5f, 500.5f, 0}), kGreenPixel);
}
