/*
 * Checks where a pen puts its stamps, and how it chooses their colour, size and rotation, mostly
 * without drawing anything. StampRecorder replaces the pen's drawing step with a list, so a test
 * can call drawLine, drawBezier or drawSmoothLine and then read places and directions as plain
 * numbers. Several segments form one line just between beginDrawContinuousLine and
 * endDrawContinuousLine, and many tests depend on that pairing. The last test uses a real canvas,
 * because it reads the rotation the brush was left with.
 */
#include "CanvasFixture.h"

#include "framework/nodes/RKCreate.h"
#include "framework/nodes/RKPenDouble.h"
#include "framework/platform/RKUtils.h"

#include <cmath>

using engine::Color3B;
using engine::Vec2;

namespace {

// A pen that records its stamps instead of drawing them.
class StampRecorder : public RKPen {
public:
    struct Stamp {
        Vec2 at, from, to;
    };
    static StampRecorder* create(const std::string& file) {
        return rkFinishCreate(new StampRecorder(), [&file](StampRecorder* pen) { return pen->init(file); });
    }
    std::vector<Stamp> stamps;

protected:
    // Called once per stamp. The base version is not called, so the recorder needs no canvas;
    // `from` and `to` are kept because they give the stamp's direction.
    void _visitSprite(const Vec2& position, const Vec2& from, const Vec2& to) override {
        stamps.push_back({position, from, to});
    }
};

class RKPenStampTest : public CanvasFixture {
protected:
    StampRecorder* pen(int step) {
        StampRecorder* p = StampRecorder::create(brush(4, 4));
        p->setDrawStep(step);
        return p;
    }
    static std::vector<Vec2> places(const StampRecorder* p) {
        std::vector<Vec2> out;
        for (const auto& s : p->stamps) {
            out.push_back(s.at);
        }
        return out;
    }
    // The utility takes the end point first. Travel straight up gives 90.
    static float heading(const Vec2& from, const Vec2& to) { return RKUtils::twoPointDegreeNormal(to, from); }
};

TEST_F(RKPenStampTest, SegmentsStampADrawStepApartFromTheLastStamp) {
    struct Case {
        const char* name;
        bool continuous;
        bool autoRotate;
        std::vector<std::pair<Vec2, Vec2>> lines;
        std::vector<Vec2> expected;
    };
    // Inside a line the step is measured from the last stamp, not from the segment's start. In the
    // carry-over case the stamp at 20 is followed by 4 units that are too short, so the next one
    // falls at 30, and the end at 32 gets none. Outside a line, 15 to 20 is shorter than the step
    // and is a segment of its own, so it stamps its end, 20, and not 15.
    const std::vector<Case> cases{
        {"a point outside a line: one stamp", false, false, {{{5, 5}, {5, 5}}}, {{5, 5}}},
        {"a point with auto rotate: none", false, true, {{{5, 5}, {5, 5}}}, {}},
        {"a point inside a line with auto rotate: one, at the end", true, true, {{{5, 5}, {5, 5}}}, {{5, 5}}},
        {"a first segment shorter than the step: its end", true, false, {{{0, 0}, {3, 0}}}, {{3, 0}}},
        {"a short segment carries over", true, false, {{{0, 0}, {20, 0}}, {{20, 0}, {24, 0}}, {{24, 0}, {32, 0}}},
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        {"outside a line each segment starts anew", false, false, {{{0, 0}, {15, 0}}, {{15, 0}, {20, 0}}},
         {{0, 0}, {10, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        StampRecorder* p = pen(10);
        p->setPenAutoRotate(c.autoRotate);
        if (c.continuous) {
            p->beginDrawContinuousLine();
        }
        for (const auto& [from, to] : c.lines) {
            p->drawLine(from, to);
        }
        if (c.continuous) {
            p->endDrawContinuousLine();
        }
        EXPECT_EQ(places(p), c.expected) << c.name;
    }
}

TEST_F(RKPenStampTest, StampsStayAStepApartAcrossTheJointOfTwoSegments) {
    StampRecorder* p = pen(10);
    p->beginDrawContinuousLine();
    p->drawLine(Vec2(0, 0), Vec2(15, 0));
    p->drawLine(Vec2(15, 0), Vec2(15, 30));
    p->endDrawContinuousLine();
    ASSERT_GE(p->stamps.size(), 4U);
    for (std::size_t i = 1; i < p->stamps.size(); ++i) {
        // The distance is the straight one, not the length along the path. After (10, 0) the next
        // stamp is on x = 15 at a height of sqrt(100 - 25), about 8.66. Counting along the path
        // would give (15, 5), just 7.07 away.
        EXPECT_NEAR(p->stamps[i].at.distance(p->stamps[i - 1].at), 10, 1e-3) << i;
    }
}

TEST_F(RKPenStampTest, AnAutoRotatedLineTurnsItsFirstStampTowardTheSecond) {
    StampRecorder* p = pen(10);
    p->setPenAutoRotate(true);
    p->beginDrawContinuousLine();
    p->drawLine(Vec2(0, 0), Vec2(0, 20));
    p->endDrawContinuousLine();
    ASSERT_EQ(places(p), (std::vector<Vec2>{{0, 0}, {0, 10}, {0, 20}}));
    // A first stamp has no earlier one to take a direction from, so it must point at the place of
    // the second.
    EXPECT_EQ(p->stamps[0].to, Vec2(0, 10));
    EXPECT_FLOAT_EQ(heading(p->stamps[1].from, p->stamps[1].to), 90);
}

TEST_F(RKPenStampTest, SettingsKeepTheirRules) {
    StampRecorder* p = pen(3);
    p->setDrawStep(0);
    p->setDrawStep(-2);
    EXPECT_EQ(p->getDrawStep(), 3);
    // Equal bounds leave one possible size, which makes the random setting testable.
    p->setRandomPenSize(2.5f, 2.5f);
    EXPECT_FLOAT_EQ(p->getPenSize(), 2.5f);
    EXPECT_EQ(RKPen::create("missing.png"), nullptr);
    EXPECT_EQ(RKPenDouble::create(brush(4, 4), 255, "missing.png"), nullptr);
}

TEST_F(RKPenStampTest, ABezierWithAShortControlPolygonGoesStraightToItsEnd) {
    StampRecorder* p = pen(1);
    p->drawBezier(Vec2(0, 0), Vec2(1, 1), Vec2(2, 1), Vec2(3, 0));
    // The control points lie at y = 1, yet all stamps stay at y = 0: the curve is replaced by the
    // straight line from start to end.
    EXPECT_EQ(places(p), (std::vector<Vec2>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(RKPenStampTest, SmoothLinesFollowTheirPoints) {
    StampRecorder* straight = pen(1);
    straight->beginDrawContinuousLine();
    straight->drawSmoothLine({{0, 0}, {20, 0}, {40, 0}}, 0);
    straight->endDrawContinuousLine();
    ASSERT_FALSE(straight->stamps.empty());
    for (const auto& s : straight->stamps) {
        EXPECT_NEAR(s.at.y, 0, 1e-3) << "collinear points stay on their line";
    }
    EXPECT_EQ(straight->stamps.back().at, Vec2(40, 0));

    // A closed loop turns at its first point as at every other one, far less than the square's corner;
    // its list is unchanged.
    const std::vector<Vec2> loop{{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}};
    const std::vector<Vec2> copy = loop;
    StampRecorder* closed = pen(1);
    closed->beginDrawContinuousLine();
    closed->drawSmoothLine(loop, 0);
    closed->endDrawContinuousLine();
    EXPECT_EQ(loop, copy);
    const auto& s = closed->stamps;
    ASSERT_GT(s.size(), 20U);
    auto turn = [](float a, float b) { return RKUtils::subDegree(a, b); };
    for (std::size_t i = 2; i < s.size(); ++i) {
        // Three stamps in a row give two headings to compare. A path that kept the square's
        // corners would turn by 90 there.
        EXPECT_LT(turn(heading(s[i - 2].at, s[i - 1].at), heading(s[i - 1].at, s[i].at)), 45) << i;
    }
    const std::size_t n = s.size();
    // The loop above never compares the last stamps with the first ones, so the joint where the
    // path closes is checked here.
    EXPECT_LT(turn(heading(s[n - 2].at, s[n - 1].at), heading(s[0].at, s[1].at)), 45) << "no corner at the start";
}

TEST_F(RKPenStampTest, TheGradientGivesBlueBlueRedRedFromItsStart) {
    StampRecorder* p = pen(1);
    p->setPenColorArray({{255, 0, 0}, {0, 0, 255}});
    p->setSmoothPenColorEveryPoint(true, 1);
    p->setSmoothPenColor(0, 0);
    const Color3B red{255, 0, 0}, blue{0, 0, 255};
    // The colours are entries 1, 1, 0, 0, 1, 1: the end of one pair is followed by the start of
    // the next, which is the same colour.
    for (const Color3B& expected : {blue, blue, red, red, blue, blue}) {
        EXPECT_EQ(p->getNextSmoothPenColor(), expected);
    }
}

TEST_F(RKPenStampTest, ColoursWithoutAListOrStepsStayWhiteAndSafe) {
    StampRecorder* p = pen(1);
    p->setSmoothPenColorEveryPoint(true, 0);
    // With no list there is nothing to index, so neither an entry beyond the end nor a negative
    // position may matter.
    p->setSmoothPenColor(7, -9);
    EXPECT_EQ(p->getPenColor(), Color3B::WHITE);
    EXPECT_EQ(p->getNextSmoothPenColor(), Color3B::WHITE);
    p->setPenColorArray({{0, 255, 0}, {0, 0, 255}});
    p->setSmoothPenColor(5, 3); // steps count as 1: index 8 mod 2, position 1
    // Index 8 mod 2 is entry 0, red's place taken by green; position 1 of 1 goes all the way to
    // the next entry, blue.
    EXPECT_EQ(p->getPenColor(), (Color3B{0, 0, 255}));
}

TEST_F(RKPenStampTest, ACloneTakesTheBrushSettingsOnly) {
    RKPen* original = RKPen::create(brush(4, 4));
    original->setPenSize(3);
    original->setPenColor({10, 20, 30});
    original->setPenOpacity(99);
    original->setDrawStep(6);
    original->setPenEraserMode(true);
    original->setPenAutoRotate(true);
    RKPen* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getPenSize(), 3);
    EXPECT_EQ(copy->getPenColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(copy->getPenOpacity(), 99);
    EXPECT_EQ(copy->getDrawStep(), 6);
    // Compared after eraser mode was set on the original, so the clone must follow its current
    // blend mode. Auto rotation, in contrast, stays off.
    EXPECT_EQ(copy->getPenBlendMode(), original->getPenBlendMode());
    EXPECT_FALSE(copy->isPenAutoRotate());
}

TEST_F(RKPenStampTest, ARandomRotationRangeOfZeroTurnsNothing) {
    RKCanvas::setUseRenderQueueMode(false); // the brush sprite itself takes every stamp
    RKCanvas* canvas = makeCanvas();
    canvas->getPen()->setRandomPenRotate(true, 0);
    canvas->beginDraw();
    canvas->drawLine(Vec2(10, 10), Vec2(20, 10));
    canvas->endDraw();
    EXPECT_EQ(canvas->getPen()->getPenRotation(), 0);
    canvas->getPen()->setRandomPenRotate(true, 10);
    for (int i = 0; i < 20; ++i) {
        canvas->beginDraw();
        canvas->drawPoint(Vec2(10, 10));
        canvas->endDraw();
        float r = canvas->getPen()->getPenRotation();
        // A range of 10 allows the whole degrees from -9 to 10: the lower limit is excluded, the
        // upper one included.
        EXPECT_TRUE(r > -10 && r <= 10 && r == std::floor(r)) << r;
    }
}

} // namespace
