/*
 * Checks the helpers of PBase that lay a scratch-off canvas over a sprite, divide it into cells
 * and decide whether enough of it has been rubbed away. Each test builds a canvas through the
 * host, erases or clears part of it, then asks checkCanvasCleanFinished and reads the cells that
 * remain in the host's record for that canvas. Cells are given in host coordinates while strokes
 * are drawn in canvas coordinates, so host point (205, 235) is canvas point (5, 35).
 */
#include "engine/nodes/Sprite.h"
#include "framework/nodes/RKCanvas.h"
#include "framework/platform/RKUtils.h"
#include "game/shell/PBase.h"
#include "tests/engine/drawnodes/DrawFixture.h"

#include <algorithm>

using engine::Rect;
using engine::Vec2;

namespace {

// The scene base with nothing of a scene set up: the canvas helpers need only the layer.
class CanvasHost : public PBase {
public:
    // The caller must hold the result in a RefPtr, as SetUp does, because autorelease gives up the
    // reference made by new.
    static CanvasHost* create() {
        auto* host = new CanvasHost();
        host->init();
        host->autorelease();
        return host;
    }
    GameNumber getGameNumber() override { return 1; }
};

// A 40 x 40 red picture at (200, 200) in the host, anchored at its lower left corner, and its
// scratch-off canvas with an eraser of 8 x 8 (the 32 x 32 brush at a quarter).
class PBaseCanvasTest : public drawnodes_test::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        RKUtils::reset();
        // Both pictures must exist before the sprite and the canvases that load them are created.
        writeSolidPng("pen/solid_brush.png", 32, 32, engine::Color4B::WHITE);
        writeSolidPng("picture.png", 40, 40, drawnodes_test::kRed);
        host = engine::RefPtr<CanvasHost>(CanvasHost::create());
        picture = engine::Sprite::create("picture.png");
        picture->setAnchorPoint(Vec2(0, 0));
        picture->setPosition(200, 200);
        host->addChild(picture, 3);
    }
    void TearDown() override {
        // The host is let go while the engine set up by the base fixture still stands, hence
        // before DrawFixture::TearDown.
        host = nullptr;
        RKUtils::reset();
        DrawFixture::TearDown();
    }

    RKCanvas* canvasWithCells() {
        RKCanvas* canvas = host->createCanvas(picture, Vec2(), 0.25f, true);
        host->divedeRect(canvas, Rect(200, 200, 40, 40), 10, 10);
        return canvas;
    }
    // Rubs the top-left quarter away: canvas x [0, 20), y [20, 40).
    static void eraseTopLeftQuarter(RKCanvas* canvas) {
        canvas->beginDraw();
        // With an 8 x 8 brush the strokes cover y 20 to 28, 28 to 36 and 32 to 40, and x 0 to 20,
        // so no strip of the quarter is missed.
        for (float y : {24.0f, 32.0f, 36.0f}) {
            canvas->drawLine(Vec2(4, y), Vec2(16, y));
        }
        canvas->endDraw();
    }
    bool holdsCellAt(RKCanvas* canvas, float x, float y) {
        const auto& cells = host->getCanvasInfo(canvas)->getCells();
        return std::any_of(cells.begin(), cells.end(), [x, y](const Rect& c) { return c.containsPoint(Vec2(x, y)); });
    }

    engine::RefPtr<CanvasHost> host;
    // Not owned here: the host keeps it alive as its child.
    engine::Sprite* picture = nullptr;
};

TEST_F(PBaseCanvasTest, TheCanvasCoversThePictureAndHoldsItsCopy) {
    RKCanvas* canvas = host->createCanvas(picture, Vec2(), 0.25f, true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getParent(), host.get());
    // The canvas takes over the z order the picture was added with.
    EXPECT_EQ(canvas->getLocalZOrder(), 3);
    EXPECT_EQ(canvas->getBoundingBox().origin, Vec2(200, 200));
    EXPECT_FALSE(canvas->isTouchDrawEnabled());
    engine::Image* image = host->getCanvasInfo(canvas)->getCanvasImg();
    ASSERT_NE(image, nullptr);
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {39, 39}}) {
        EXPECT_EQ(image->getPixel(x, y), drawnodes_test::kRed) << x << ", " << y;
    }
    EXPECT_EQ(picture->getPosition(), Vec2(200, 200)) << "the picture is put back";
}

TEST_F(PBaseCanvasTest, ErasingTheTopLeftQuarterCleansItsFourCells) {
    RKCanvas* canvas = canvasWithCells();
    EXPECT_EQ(host->getCanvasInfo(canvas)->getInitialCellCount(), 16);
    eraseTopLeftQuarter(canvas);
    // The second argument is the share of cells that may remain: 12 of 16 are left, which is 0.75,
    // so 0.75 passes while 0.5 and 0 do not.
    EXPECT_TRUE(host->checkCanvasCleanFinished(canvas, 0.75f, true));
    EXPECT_FALSE(host->checkCanvasCleanFinished(canvas, 0.5f, true));
    EXPECT_FALSE(host->checkCanvasCleanFinished(canvas, 0, true));
    EXPECT_EQ(host->getCanvasInfo(canvas)->getCells().size(), 12U);
    for (auto [x, y] : {std::pair{205.0f, 235.0f}, {215.0f, 235.0f}, {205.0f, 225.0f}, {215.0f, 225.0f}}) {
        EXPECT_FALSE(holdsCellAt(canvas, x, y)) << x << ", " << y;
    }
    // These lie in the lower left quarter, so a vertical flip between canvas and image would show
    // up here.
    EXPECT_TRUE(holdsCellAt(canvas, 205, 205));
    EXPECT_TRUE(holdsCellAt(canvas, 205, 215));
}

// The last argument forces a read. Without it the check answers from the cells found by the
// previous read, yet still compares them with the target passed in: 16 of 16 left fails 0.5 but
// meets 1.
TEST_F(PBaseCanvasTest, UnforcedChecksReadTheCanvasAtMostOnceIn500Ms) {
    RKCanvas* canvas = canvasWithCells();
    advance(1);
    EXPECT_FALSE(host->checkCanvasCleanFinished(canvas, 0.5f, false));
    canvas->clear(0, 0, 0, 0);
    EXPECT_FALSE(host->checkCanvasCleanFinished(canvas, 0.5f, false)) << "not read again yet";
    EXPECT_TRUE(host->checkCanvasCleanFinished(canvas, 1, false)) << "the target covers the cells left";
    advance(0.6);
    EXPECT_TRUE(host->checkCanvasCleanFinished(canvas, 0.5f, false));
}

// The rectangle is 50 wide over a 40 wide picture, giving 5 columns by 4 rows. The fifth column is
// centred at canvas x 45, outside the image, so its 4 cells stay in the list but do not keep a
// target of 0 from being met.
TEST_F(PBaseCanvasTest, ACellCentredOutsideTheImageIsNeitherCleanNorDirty) {
    RKCanvas* canvas = host->createCanvas(picture, Vec2(), 0.25f, true);
    host->divedeRect(canvas, Rect(200, 200, 50, 40), 10, 10);
    canvas->clear(0, 0, 0, 0);
    EXPECT_TRUE(host->checkCanvasCleanFinished(canvas, 0, true));
    EXPECT_EQ(host->getCanvasInfo(canvas)->getCells().size(), 4U);
}

TEST_F(PBaseCanvasTest, RefusalsAndACanvasNeverDivided) {
    RKCanvas* canvas = host->createCanvas(picture, Vec2(), 0.25f, true);
    // With no cells there is nothing left to clean, so even a target of 0 counts as finished.
    EXPECT_TRUE(host->checkCanvasCleanFinished(canvas, 0, true));
    host->divedeRect(canvas, Rect(200, 200, 40, 40), 0, 10);
    EXPECT_TRUE(host->getCanvasInfo(canvas)->getCells().empty());
    EXPECT_TRUE(logContains("divedeRect"));
    // This sprite has no parent to receive a canvas; the one below has a parent but no picture.
    EXPECT_EQ(host->createCanvas(engine::Sprite::create("picture.png"), Vec2(), 1, true), nullptr);
    engine::Sprite* empty = engine::Sprite::create();
    host->addChild(empty);
    EXPECT_EQ(host->createCanvas(empty, Vec2(), 1, true), nullptr);
    host->clearCanvas(canvas);
    EXPECT_EQ(host->getCanvasInfo(canvas)->getInitialCellCount(), 0) << "a fresh record";
}

TEST_F(PBaseCanvasTest, ACentredScaledPictureIsCoveredToo) {
    writeSolidPng("small.png", 20, 20, drawnodes_test::kRed);
    engine::Sprite* small = engine::Sprite::create("small.png");
    small->setScale(2);
    small->setPosition(100, 100); // centred anchor: covers (80, 80) to (120, 120)
    host->addChild(small);
    RKCanvas* canvas = host->createCanvas(small, Vec2(), 0.25f, true);
    ASSERT_NE(canvas, nullptr);
    // The size is the scaled one, 20 x 2 = 40, and the origin is the centre less half of it, 100 -
    // 20 = 80.
    EXPECT_EQ(canvas->getCanvasSize(), engine::Size(40, 40));
    EXPECT_EQ(canvas->getBoundingBox().origin, Vec2(80, 80));
    engine::Image* image = canvas->getCanvasImageNew();
    EXPECT_EQ(image->getPixel(1, 1), drawnodes_test::kRed);
    // Pixel 38 lies beyond the 20 pixels of the source, so it is red only if the copy was drawn
    // scaled.
    EXPECT_EQ(image->getPixel(38, 38), drawnodes_test::kRed);
}

} // namespace
