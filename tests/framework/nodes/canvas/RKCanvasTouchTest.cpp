/*
 * Sends touches to a canvas that sits on a running scene and checks what they draw and report.
 * canvasOnStage switches touch drawing on and collects the undo codes in order, while `on` turns
 * canvas points into stage points for tap, drag and the single touch calls. The tests then read
 * pixels, undo codes and stroke state, covering undo, resizing, temporary and smoothed strokes,
 * interrupted strokes, the touch rectangle and cloning. The key point test needs no canvas at all.
 */
#include "CanvasFixture.h"

#include <algorithm>

using engine::Color4B;
using engine::Vec2;

namespace {

// A 64 x 64 canvas on the stage with its lower left corner at (100, 100): a touch at (100 + x, 100 + y)
// is canvas point (x, y).
class RKCanvasTouchTest : public CanvasFixture {
protected:
    RKCanvas* canvasOnStage() {
        RKCanvas* canvas = makeCanvas();
        canvas->setPosition(100, 100);
        scene->addChild(canvas);
        canvas->setTouchDrawEnabled(true);
        canvas->setOnUndoChanged([this](RKCanvas*, CanvasUndoType type) { undoCodes.push_back(type); });
        return canvas;
    }
    static Vec2 on(float x, float y) { return Vec2(100 + x, 100 + y); }
    // The list must not be empty, as its first and last entries are read unchecked. The finger
    // lifts where it last moved, so the final point arrives twice.
    void drag(int id, const std::vector<Vec2>& points) {
        touchBegan(id, on(points.front().x, points.front().y));
        for (std::size_t i = 1; i < points.size(); ++i) {
            touchMoved(id, on(points[i].x, points[i].y));
        }
        touchEnded(id, on(points.back().x, points.back().y));
    }
    static bool blank(RKCanvas* canvas) {
        std::vector<unsigned char> b = bytes(canvas);
        return std::all_of(b.begin(), b.end(), [](unsigned char v) { return v == 0; });
    }

    std::vector<int> undoCodes;
};

TEST_F(RKCanvasTouchTest, ATapStampsOnceAtItsPointAfterPushingThePictureBefore) {
    RKCanvas* canvas = canvasOnStage();
    canvas->setEnableUndo(true, 5);
    tap(1, on(10, 20));
    EXPECT_EQ(at(canvas, 10, 20), Color4B::WHITE);
    EXPECT_EQ(at(canvas, 8, 18), Color4B::WHITE);
    EXPECT_EQ(at(canvas, 12, 20).a, 0);
    EXPECT_EQ(undoCodes, (std::vector<int>{CANVAS_UNDO_PUSHED}));

    const std::vector<unsigned char> afterTap = bytes(canvas);
    tap(1, on(40, 40));
    // The two taps pushed the blank picture and the picture with one stamp. The first undo brings
    // back the latter, the second the former, and the third finds nothing, returns false and adds
    // no code.
    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(bytes(canvas), afterTap);
    ASSERT_TRUE(canvas->undo());
    EXPECT_TRUE(blank(canvas));
    EXPECT_FALSE(canvas->undo());
    EXPECT_EQ(undoCodes, (std::vector<int>{1, 1, 2, 2}));
    tap(1, on(30, 30));
    EXPECT_EQ(at(canvas, 30, 30), Color4B::WHITE) << "the restored texture is drawn into again";
}

TEST_F(RKCanvasTouchTest, TheUndoListDropsItsOldestWhenFullAndReportsEachChange) {
    RKCanvas* canvas = canvasOnStage();
    canvas->setEnableUndo(true, 2);
    canvas->pushUndo();
    canvas->pushUndo();
    canvas->pushUndo();
    EXPECT_EQ(canvas->getUndoSize(), 2);
    canvas->clearUndo(true);
    // With room for two, the third push reports a single 3 for the dropped entry and not another
    // 1. The 0 comes from clearUndo.
    EXPECT_EQ(undoCodes, (std::vector<int>{1, 1, 3, 0}));
    canvas->setEnableUndo(true, 0); // counts as 1
    canvas->pushUndo();
    canvas->pushUndo();
    EXPECT_EQ(canvas->getUndoSize(), 1);
    canvas->setEnableUndo(false, 0);
    EXPECT_FALSE(canvas->isEnableUndo());
    EXPECT_EQ(canvas->getUndoSize(), 0);
}

TEST_F(RKCanvasTouchTest, AResizeKeepsAnAsymmetricMarkCentredAndUprightAndEmptiesUndo) {
    RKCanvas* canvas = canvasOnStage();
    canvas->setEnableUndo(true, 5);
    tap(1, on(10, 50)); // covers [8, 12) x [48, 52)
    // Drops the code of the push made by the tap, so that what follows comes from resizing alone.
    undoCodes.clear();
    canvas->setCanvasSize(kSide, kSide);
    EXPECT_TRUE(undoCodes.empty()) << "the same size does nothing";
    canvas->setCanvasSize(80, 72);
    EXPECT_EQ(canvas->getUndoSize(), 0);
    EXPECT_EQ(undoCodes, (std::vector<int>{CANVAS_UNDO_CLEARED}));
    everyPixel(canvas, [](int x, int y, const Color4B& p) {
        // The canvas grows by 16 and 8, so the picture moves by half of that: 8 + 8 = 16 across
        // and 48 + 4 = 52 up. Turned upside down, the mark would be at y 16 to 20 instead.
        bool mark = x >= 16 && x < 20 && y >= 52 && y < 56;
        return mark ? p == Color4B::WHITE : p.a == 0;
    });
}

TEST_F(RKCanvasTouchTest, ATemporaryStrokeVanishesWhenLifted) {
    RKCanvas* canvas = canvasOnStage();
    for (bool smooth : {false, true}) {
        // The second flag makes the stroke temporary, the third smooths it; both ways of drawing
        // must leave no trace.
        canvas->setTouchDrawEnabled(true, true, smooth);
        drag(1, {{10, 10}, {30, 10}, {30, 30}});
        EXPECT_TRUE(blank(canvas)) << "smooth " << smooth;
    }
}

TEST_F(RKCanvasTouchTest, ASmoothedStrokeStaysAfterTheNextStroke) {
    RKCanvas* canvas = canvasOnStage();
    canvas->setTouchDrawEnabled(true, false, true);
    int drawing = 0;
    canvas->setOnTouchDrawing([&drawing](RKCanvas*, engine::Touch*) { ++drawing; });
    drag(1, {{10, 10}, {12, 11}, {20, 10}, {30, 10}, {40, 10}});
    // From (10, 10) to (12, 11) is about 2.2, so that move is skipped. The moves to 20, 30 and 40
    // count, and lifting the finger adds no call.
    EXPECT_EQ(drawing, 3) << "a move closer than 5 draws nothing";
    EXPECT_EQ(canvas->getTouchDrawPoints().front(), Vec2(10, 10));
    EXPECT_EQ(canvas->getTouchDrawSmoothPoints().back(), Vec2(40, 10));
    EXPECT_EQ(at(canvas, 25, 10), Color4B::WHITE);
    drag(1, {{10, 40}, {40, 40}});
    EXPECT_EQ(at(canvas, 25, 10), Color4B::WHITE) << "the first stroke is kept";
    EXPECT_EQ(at(canvas, 25, 40), Color4B::WHITE);
}

TEST_F(RKCanvasTouchTest, ASecondFingerIsRefusedAndACancelEndsTheStroke) {
    RKCanvas* canvas = canvasOnStage();
    int ended = 0;
    canvas->setOnTouchDrawEnd([&ended](RKCanvas*, engine::Touch*) { ++ended; });
    touchBegan(1, on(10, 10));
    touchBegan(2, on(40, 40));
    EXPECT_EQ(at(canvas, 40, 40).a, 0);
    // A cancelled touch must run the same end callback as a lifted one, and leave the canvas free
    // for the next finger.
    touchCancelled(1, on(10, 10));
    EXPECT_FALSE(canvas->isTouchDrawing());
    EXPECT_EQ(ended, 1);
    tap(3, on(40, 40));
    EXPECT_EQ(at(canvas, 40, 40), Color4B::WHITE);
}

TEST_F(RKCanvasTouchTest, SwitchingDrawingOffOrLeavingTheStageEndsAStroke) {
    RKCanvas* canvas = canvasOnStage();
    touchBegan(1, on(10, 10));
    canvas->setTouchDrawEnabled(false);
    EXPECT_FALSE(canvas->isTouchDrawing());
    // The lift arrives after its stroke has already been ended, and must not disturb the strokes
    // that follow.
    touchEnded(1, on(10, 10));
    canvas->setTouchDrawEnabled(true);
    touchBegan(2, on(20, 20));
    // Leaving the scene gives up the parent's reference; this one keeps the canvas alive until it
    // is added again.
    canvas->retain();
    canvas->removeFromParent();
    EXPECT_FALSE(canvas->isTouchDrawing());
    scene->addChild(canvas);
    canvas->release();
    tap(3, on(30, 30));
    EXPECT_EQ(at(canvas, 30, 30), Color4B::WHITE);
}

TEST_F(RKCanvasTouchTest, OutsideTheTouchRectangleNothingBeginsUnlessAllowed) {
    RKCanvas* canvas = canvasOnStage();
    canvas->setCustomizeTouchRect(engine::Rect(0, 0, 32, 64));
    // The point x = 40 is on the 64-wide canvas but beyond the rectangle's 32, so the rectangle
    // alone decides.
    tap(1, on(40, 10));
    EXPECT_EQ(at(canvas, 40, 10).a, 0);
    canvas->setTouchDrawOutside(true);
    tap(1, on(40, 10));
    EXPECT_EQ(at(canvas, 40, 10), Color4B::WHITE);
}

TEST_F(RKCanvasTouchTest, ACloneCopiesThePictureThePenAndAnEmptyUndoList) {
    RKCanvas* canvas = canvasOnStage();
    canvas->setEnableUndo(true, 4);
    canvas->setTouchDrawOffset(Vec2(3, 0), false);
    tap(1, on(10, 50));
    auto* copy = dynamic_cast<RKCanvas*>(canvas->clone(true, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(bytes(copy), bytes(canvas));
    ASSERT_NE(copy->getPen(), nullptr);
    EXPECT_NE(copy->getPen(), canvas->getPen());
    EXPECT_TRUE(copy->isEnableUndo());
    // The tap left one entry in the original's list. The clone takes over that undo is enabled,
    // not the stored pictures, and it has a pen object of its own.
    EXPECT_EQ(copy->getUndoSize(), 0);
    EXPECT_TRUE(copy->isTouchDrawEnabled());
    EXPECT_EQ(copy->getTouchDrawOffset(), Vec2(3, 0));
}

TEST_F(RKCanvasTouchTest, KeyPointsKeepShortListsAndBothEnds) {
    std::vector<Vec2> keys;
    RKCanvas::computeBezierCurveKeyPoint({{0, 0}, {5, 5}}, keys);
    EXPECT_EQ(keys, (std::vector<Vec2>{{0, 0}, {5, 5}}));
    const std::vector<Vec2> bend{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {30, 20}, {30, 30}};
    RKCanvas::computeBezierCurveKeyPoint(bend, keys);
    // The path turns a right angle at (30, 0), so its two ends alone are not enough.
    ASSERT_GE(keys.size(), 3U);
    EXPECT_EQ(keys.front(), bend.front());
    EXPECT_EQ(keys.back(), bend.back());
}

} // namespace
