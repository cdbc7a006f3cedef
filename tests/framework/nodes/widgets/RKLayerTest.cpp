/*
 * Checks a layer by drawing or capturing a scene and reading pixels back, or by asking the layer
 * and its children for their state. Layers are built by a small helper class, hung under the
 * fixture's scene and drawn with step(), and a large red picture shows where clipping lets colour
 * through. The clip box used by a capture is recorded by an earlier draw, so the order of step()
 * and captureScreen() matters. The other tests follow what a layer passes on: image loads and
 * suffix swaps to its framework children, opacity, colour and stage state to its protected node.
 */
#include "framework/nodes/RKLayer.h"

#include "engine/core/WeakPtr.h"
#include "engine/render/Image.h"
#include "framework/nodes/RKSprite.h"
#include "framework/platform/RKUtils.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

using namespace widgets_test;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Follows the engine's create pattern: the new layer is handed to the autorelease pool, so it has
// to be added to a parent to outlive the next drain.
class TestLayer : public RKLayer {
public:
    static TestLayer* create() {
        auto* layer = new TestLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

class RKLayerTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        writeSolidPng("img/wall.png", 400, 400, kRed);
    }
    void TearDown() override {
        // The captured image is reached through static calls on RKUtils and so is not tied to one
        // test object. It is reset here before the fixture itself is taken down.
        RKUtils::resetCapture();
        WidgetFixture::TearDown();
    }

    // Anchored at its bottom left corner, the picture covers 0 to 400 on both axes when left at
    // the origin, which is more than the clip boxes placed over it.
    static RKSprite* wall() {
        RKSprite* sprite = RKSprite::create("img/wall.png");
        sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        return sprite;
    }
    // The parent keeps the layer alive, and the returned pointer is only borrowed. With
    // inParentSpace set, the clip is given in the parent's coordinates, otherwise in the layer's
    // own.
    TestLayer* clipped(engine::Node* parent, const Rect& clip, bool inParentSpace = true) {
        TestLayer* layer = TestLayer::create();
        layer->setClipArea(clip, inParentSpace);
        parent->addChild(layer);
        return layer;
    }
    // The captured image's pixel, x from the left and y from the bottom.
    static Color4B capturedAt(int x, int y) {
        // Image rows count from the top while the tests count from the bottom, so y = 0 reads row
        // height - 1.
        engine::Image* image = RKUtils::getLastScreenShotImage();
        return image->getPixel(x, image->getHeight() - 1 - y);
    }
};

} // namespace

TEST_F(RKLayerTest, ClippedLayersDrawOnlyInsideTheirBoxesAndTheirOverlap) {
    struct Case {
        const char* what;
        Rect outer;
        bool outerInParentSpace;
        Vec2 outerPosition;
        std::optional<Rect> inner; // inside the outer layer, in its space
        Rect litArea;              // world pixels
    };
    // In the overlap case the boxes span 100 to 150 and 125 to 225, which leaves 125 to 150 on
    // each axis, or 625 lit pixels. In the own space case the layer's position moves a box at 0 to
    // x = 200.
    const Case cases[] = {
        {"one box", Rect(100, 100, 50, 50), true, Vec2(), std::nullopt, Rect(100, 100, 50, 50)},
        {"own space", Rect(0, 0, 50, 50), false, Vec2(200, 0), std::nullopt, Rect(200, 0, 50, 50)},
        {"overlap", Rect(100, 100, 50, 50), true, Vec2(), Rect(125, 125, 100, 100), Rect(125, 125, 25, 25)},
        {"disjoint", Rect(100, 100, 50, 50), true, Vec2(), Rect(200, 200, 50, 50), Rect()},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        TestLayer* outer = clipped(scene, c.outer, c.outerInParentSpace);
        outer->setPosition(c.outerPosition);
        engine::Node* holder = c.inner ? clipped(outer, *c.inner) : static_cast<engine::Node*>(outer);
        RKSprite* picture = wall();
        // Undoes the layer's own offset, so the picture covers the same world area in each case
        // and only the clip decides what is lit.
        picture->setPosition(-c.outerPosition);
        holder->addChild(picture);
        // Drawn after the clipped layers: the scissor test is off again for it.
        writeSolidPng("img/mark.png", 10, 10, kGreen);
        RKSprite* mark = RKSprite::create("img/mark.png");
        // Lies outside the 420 x 420 square counted below, so the mark does not add to the clipped
        // area.
        mark->setPosition(600, 600);
        scene->addChild(mark);
        step();
        const auto area = static_cast<int>(c.litArea.size.width * c.litArea.size.height);
        // The square reaches past the picture's edge at 400, so colour leaking anywhere out of the
        // box raises the count. The exact count also catches a box that is too small.
        EXPECT_EQ(litPixels(Rect(0, 0, 420, 420)), area) << c.what;
        // The disjoint case has an empty lit area and therefore no middle pixel to look at.
        if (area > 0) {
            EXPECT_TRUE(near(pixelAt(static_cast<int>(c.litArea.getMidX()), static_cast<int>(c.litArea.getMidY())), kRed))
                << c.what;
        }
        EXPECT_TRUE(near(pixelAt(600, 600), kGreen)) << c.what;
    }

    // Drawn clipped, then removed: nothing keeps it alive.
    engine::WeakPtr<engine::Node> last(scene->getChildren().at(0));
    // Child 0 is the last case's outer layer, because it was added before the mark. The weak
    // pointer holds no reference, so it turns false once the last real owner lets go.
    scene->removeAllChildren();
    step();
    EXPECT_FALSE(last);
}

TEST_F(RKLayerTest, ACaptureClipsWhereTheLayerLastWasOnScreen) {
    TestLayer* layer = clipped(scene, Rect(100, 100, 50, 50));
    layer->addChild(wall());
    // This draw gives the layer its clip box. The capture below relies on it.
    step();
    ASSERT_TRUE(RKUtils::captureScreen(scene, false));
    EXPECT_TRUE(near(capturedAt(120, 120), kRed));
    // Both 160 and 90 lie under the 400 pixel picture but outside the 100 to 150 box, so only
    // clipping can keep them from being red.
    EXPECT_FALSE(near(capturedAt(160, 160), kRed));
    EXPECT_FALSE(near(capturedAt(90, 90), kRed));

    // Never drawn on screen: no clip box yet, nothing of it in the capture.
    TestLayer* fresh = clipped(scene, Rect(300, 300, 50, 50));
    RKSprite* picture = wall();
    // The picture covers 250 to 650 and the clip 300 to 350, so (320, 320) would be red if this
    // layer were drawn. No step() may come between adding it and the capture.
    picture->setPosition(250, 250);
    fresh->addChild(picture);
    ASSERT_TRUE(RKUtils::captureScreen(scene, false));
    EXPECT_FALSE(near(capturedAt(320, 320), kRed));
    EXPECT_TRUE(near(capturedAt(120, 120), kRed));
}

TEST_F(RKLayerTest, TheContentRectangleIsTheUnionOfTheFrameworkChildren) {
    TestLayer* layer = TestLayer::create();
    layer->setPosition(10, 0);
    scene->addChild(layer);
    // The layer's own rectangle, moved by its position of 10. It is the answer as long as there is
    // no framework child to measure.
    const Rect own(10, 0, 768, 1363);
    EXPECT_EQ(layer->getContentRectInWorld(), own) << "no children";
    layer->addChild(engine::Node::create());
    EXPECT_EQ(layer->getContentRectInWorld(), own) << "plain children do not count";

    RKSprite* a = RKSprite::create("img/red.png");
    a->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    a->setPosition(50, 60);
    layer->addChild(a);
    // The child's 20 x 10 picture starts at (50, 60) in the layer, and the layer's offset of 10
    // makes that 60 in the world.
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(60, 60, 20, 10));
    EXPECT_EQ(layer->getContentRectInNode(), Rect(50, 60, 20, 10));
    RKSprite* b = RKSprite::create("img/blue.png");
    b->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    b->setPosition(-20, 100);
    layer->addChild(b);
    // In the layer the children span x from -20 to 70 and y from 60 to 130, which gives 90 x 70.
    // Adding the offset of 10 puts the left edge at -10.
    EXPECT_EQ(layer->getContentRectInWorld(), Rect(-10, 60, 90, 70));
    EXPECT_EQ(layer->getContentScaleSize(), Size(90, 70));
}

TEST_F(RKLayerTest, ImageLoadsAndSuffixSwapsReachTheFrameworkChildren) {
    TestLayer* layer = TestLayer::create();
    scene->addChild(layer);
    RKSprite* child = RKSprite::create("img/btn.png");
    layer->addChild(child);
    // A plain engine sprite has none of the framework's load calls, so the layer has to pass over
    // it while it reaches the other child.
    layer->addChild(engine::Sprite::create("img/red.png"));

    layer->loadSpriteTextureAddSuffix("_", "on", false);
    EXPECT_EQ(child->getSpriteFileName(), "img/btn_on.png");
    layer->loadSpriteTextureRemoveSuffix("_", false);
    EXPECT_EQ(child->getSpriteFileName(), "img/btn.png");

    // Unloading also hides the layer, and the load that follows shows it again.
    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(child->isSpriteLoaded());
    EXPECT_EQ(child->getTexture(), texture(RKSprite::PLACEHOLDER_FILE));
    layer->loadSpriteTexture(true);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(child->isSpriteLoaded());
    // The load runs in the background and the child counts as loaded from the request on, so the
    // picture's arrival is seen by waiting for its size.
    ASSERT_TRUE(stepUntil([&] { return child->getContentSize() == Size(20, 20); }));
}

TEST_F(RKLayerTest, TheProtectedNodeFollowsOpacityAndACloneCopiesItAndTheLook) {
    TestLayer* layer = TestLayer::create();
    scene->addChild(layer);
    RKSprite* inProtected = RKSprite::create("img/red.png");
    // The protected node is made on first request. Here the layer is already running, so the node
    // and what is put into it must be started too.
    layer->getProtectedNode()->addChild(inProtected);
    EXPECT_TRUE(inProtected->isRunning()) << "made while the layer is on the stage";
    layer->addChild(RKSprite::create("img/btn.png"), 0, 4);
    layer->setOpacity(100);
    layer->setColor({200, 100, 50});
    EXPECT_EQ(inProtected->getDisplayedOpacity(), 100);
    EXPECT_EQ(inProtected->getDisplayedColor(), engine::Color3B(200, 100, 50));

    auto* copy = dynamic_cast<RKLayer*>(layer->clone(true, false));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_EQ(copy->getColor(), engine::Color3B(200, 100, 50));
    ASSERT_TRUE(copy->hasProtectedNode());
    ASSERT_EQ(copy->getProtectedNode()->getChildrenCount(), 1u);
    // Displayed opacity includes what comes down from the parents, so 100 shows that the copy's
    // protected node is linked to the copy's own opacity.
    EXPECT_EQ(copy->getProtectedNode()->getChildren().at(0)->getDisplayedOpacity(), 100);
    EXPECT_TRUE(dynamic_cast<RKSprite*>(copy->getChildByTag(4)));

    // With cascading off, the child falls back to its own opacity of 255, so the earlier 100 must
    // not stick.
    layer->setCascadeOpacityEnabled(false);
    EXPECT_EQ(inProtected->getDisplayedOpacity(), 255);
    layer->removeFromParent();
    EXPECT_FALSE(inProtected->isRunning());

    // hasProtectedNode() only asks, whereas getProtectedNode() would create the node. Cloning a
    // layer without one must not make one in the copy.
    EXPECT_FALSE(dynamic_cast<RKLayer*>(TestLayer::create()->clone(true, false))->hasProtectedNode());
}
