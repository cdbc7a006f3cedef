/*
 * Draws short strokes and compares the pixels they leave with boxes worked out from the brush
 * size. Stroke tests give inBothModes one function that makes a canvas and sets up its pen and
 * another that draws, then read the picture from `last`. A stamp of width w centred on x covers x
 * - w/2 up to, but not including, x + w/2. The last two tests use a canvas directly, for random
 * fills and refused sizes.
 */
#include "CanvasFixture.h"

#include "framework/nodes/RKPenDouble.h"

#include <algorithm>

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

namespace {

class RKCanvasDrawingTest : public CanvasFixture {
protected:
    // A straight stroke by program, outside any continuous line.
    static void stroke(RKCanvas* canvas, const Vec2& from, const Vec2& to) {
        canvas->beginDraw();
        canvas->drawLine(from, to);
        canvas->endDraw();
    }
    // The same, as a finger stroke would draw it: inside one continuous line.
    static void continuousStroke(RKCanvas* canvas, const Vec2& from, const Vec2& to) {
        canvas->beginContinuousLine(true);
        stroke(canvas, from, to);
        canvas->endContinuousLine(true);
    }
    static bool inside(int x, int y, int minX, int minY, int maxX, int maxY) {
        return x >= minX && x < maxX && y >= minY && y < maxY;
    }
};

TEST_F(RKCanvasDrawingTest, AStraightStrokePaintsTheBrushWideBandAlongItsPathAndNoOtherPixel) {
    inBothModes([this] { return makeCanvas(); }, [](RKCanvas* c) { stroke(c, Vec2(10, 20), Vec2(40, 20)); });
    // Stamps of 4 x 4 centred on x = 10 ... 40, y = 20.
    everyPixel(last, [](int x, int y, const Color4B& p) {
        // Half a brush is added around the path: 10 - 2 = 8 to 40 + 2 = 42 across, 18 to 22 up. A
        // faint pixel outside fails too.
        return inside(x, y, 8, 18, 42, 22) ? p == Color4B::WHITE : p == Color4B::TRANSPARENT_BLACK;
    });
}

TEST_F(RKCanvasDrawingTest, TheEraserClearsAlphaUnderTheBrushAndNowhereElse) {
    inBothModes(
        [this] {
            RKCanvas* canvas = makeCanvas();
            canvas->getPen()->setPenEraserMode(true);
            canvas->clear(1, 0, 0, 1);
            return canvas;
        },
        [](RKCanvas* c) { stroke(c, Vec2(20, 10), Vec2(20, 30)); });
    everyPixel(last, [](int x, int y, const Color4B& p) {
        // Under the brush the colour channels are left open and alpha alone must be zero;
        // elsewhere the red fill must be untouched.
        return inside(x, y, 18, 8, 22, 32) ? p.a == 0 : p == (Color4B{255, 0, 0, 255});
    });
}

TEST_F(RKCanvasDrawingTest, RandomColoursPerStampAreEntriesOfTheList) {
    const std::vector<Color3B> colors{{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    inBothModes(
        [this, &colors] {
            RKCanvas* canvas = makeCanvas();
            // A step as wide as the brush lays stamps edge to edge: 8 covers 6 to 10, 12 covers 10
            // to 14. Each sample below thus shows a single stamp.
            canvas->getPen()->setDrawStep(4);
            canvas->getPen()->setPenColorArray(colors);
            canvas->getPen()->setRandomPenColorEveryPoint(true);
            return canvas;
        },
        [](RKCanvas* c) { stroke(c, Vec2(4, 32), Vec2(60, 32)); });
    std::vector<Color3B> seen;
    for (int x = 4; x <= 60; x += 4) {
        Color4B p = at(last, x, 32);
        Color3B c{p.r, p.g, p.b};
        EXPECT_NE(std::find(colors.begin(), colors.end(), c), colors.end()) << "stamp at " << x;
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
            seen.push_back(c);
        }
    }
    // There are 15 stamps, from 4 to 60. If the three colours are equally likely, all 15 match
    // about once in 3^14 = 4,782,969 runs.
    EXPECT_GT(seen.size(), 1U) << "colours vary between stamps";
}

TEST_F(RKCanvasDrawingTest, TheGradientRunsThroughTheListStepsStampsPerPair) {
    inBothModes(
        [this] {
            RKCanvas* canvas = makeCanvas();
            RKPen* pen = canvas->getPen();
            pen->setDrawStep(4);
            pen->setPenColorArray({{255, 0, 0}, {0, 0, 255}});
            pen->setSmoothPenColorEveryPoint(true, 1);
            pen->setSmoothPenColor(0, 0);
            return canvas;
        },
        [](RKCanvas* c) { stroke(c, Vec2(4, 32), Vec2(24, 32)); });
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    // Starting from red, the first stamp already moves one step on, to blue. The pair blue to red
    // then gives blue and red, and the pair red to blue gives red and blue, so each colour shows
    // twice.
    const std::vector<Color4B> expected{blue, blue, red, red, blue, blue};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(at(last, 4 + static_cast<int>(i) * 4, 32), expected[i]) << "stamp " << i;
    }
}

TEST_F(RKCanvasDrawingTest, ADoublePenShowsTheInnerColourAlongTheMiddleAndTheOuterAtTheRim) {
    inBothModes(
        [this] {
            RKPenDouble* pen = RKPenDouble::create(brush(8, 8), 255, brush(4, 4));
            pen->setPenColor({255, 0, 0});
            pen->getInnerPen()->setPenColor({0, 0, 255});
            return makeCanvas(pen);
        },
        [](RKCanvas* c) { continuousStroke(c, Vec2(16, 32), Vec2(48, 32)); });
    // The outer band covers y 28 to 36 and the inner one 30 to 34, which leaves a red strip 2
    // pixels high on each side.
    EXPECT_EQ(at(last, 32, 32), (Color4B{0, 0, 255, 255})) << "middle";
    EXPECT_EQ(at(last, 32, 29), (Color4B{255, 0, 0, 255})) << "rim below";
    EXPECT_EQ(at(last, 32, 34), (Color4B{255, 0, 0, 255})) << "rim above";
    EXPECT_EQ(at(last, 32, 37).a, 0) << "outside";
}

TEST_F(RKCanvasDrawingTest, AnAutoRotatedBrushTurnsWithThePath) {
    inBothModes(
        [this] {
            RKPen* pen = RKPen::create(brush(8, 2));
            pen->setPenAutoRotate(true);
            return makeCanvas(pen);
        },
        [](RKCanvas* c) { continuousStroke(c, Vec2(32, 10), Vec2(32, 50)); });
    // Upward travel turns the wide brush upright: a band 2 wide and 40 + 8 high.
    EXPECT_EQ(at(last, 32, 30).a, 255);
    EXPECT_EQ(at(last, 31, 30).a, 255);
    // Unturned, the 8-wide brush would cover x 28 to 36 and paint both 29 and 34; turned, it
    // covers 31 to 33.
    EXPECT_EQ(at(last, 29, 30).a, 0);
    EXPECT_EQ(at(last, 34, 30).a, 0);
}

TEST_F(RKCanvasDrawingTest, RandomSizesStayWithinTheirBounds) {
    inBothModes(
        [this] {
            RKCanvas* canvas = makeCanvas();
            canvas->getPen()->setRandomPenSize(1, 2);
            return canvas;
        },
        [](RKCanvas* c) { stroke(c, Vec2(16, 32), Vec2(48, 32)); });
    // Scale 1 to 2 of a 4 x 4 brush: at least 4 and at most 8 wide around each stamp.
    everyPixel(last, [](int x, int y, const Color4B& p) {
        // This box is what scale 1 covers, so it is painted whatever sizes come up.
        if (inside(x, y, 14, 30, 50, 34)) {
            return p.a == 255;
        }
        // At scale 2 a stamp reaches 4 pixels from its centre: 16 - 4 = 12 to 48 + 4 = 52. Between
        // the two boxes a pixel may be painted or clear.
        return inside(x, y, 12, 28, 52, 36) || p.a == 0;
    });
}

TEST_F(RKCanvasDrawingTest, ClearWithRandomColourUsesTheListOrAnOpaqueColour) {
    RKCanvas* canvas = makeCanvas();
    canvas->clearWithRandomColor();
    EXPECT_EQ(at(canvas, 5, 5).a, 255);
    canvas->setRandomCanvasColorArray({{0, 255, 0}});
    // A list with one entry makes the random pick certain.
    canvas->clearWithRandomColor();
    EXPECT_EQ(at(canvas, 5, 5), (Color4B{0, 255, 0, 255}));
}

TEST_F(RKCanvasDrawingTest, ASideBelowOneIsRefused) {
    EXPECT_EQ(RKCanvas::create(0, 10), nullptr);
    EXPECT_EQ(RKCanvas::create(10, 0.5f), nullptr);
    RKCanvas* canvas = makeCanvas();
    canvas->setCanvasSize(-1, 20);
    // One bad side refuses the whole call: the valid 20 is not taken over either.
    EXPECT_EQ(canvas->getCanvasSize(), engine::Size(kSide, kSide));
}

} // namespace
