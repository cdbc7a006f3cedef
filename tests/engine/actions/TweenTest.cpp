/*
 * Checks the easing functions by shared rules and by known values. allCurves() wraps each function
 * in a Curve that carries a name for failure messages and a kind. The first two tests walk that
 * table, one checking end points and symmetry, the other comparing neighbouring entries. The last
 * test calls the functions directly, for figures and shapes that the table does not express.
 */
#include "engine/actions/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Curve {
    std::string name;
    std::function<float(float)> fn;
    enum Kind { In, Out, InOut } kind;
};

std::vector<Curve> allCurves() {
    using namespace tween;
    // Keep each In entry directly before its Out entry, or the mirror test pairs the wrong curves.
    // The elastic and rate functions take a second argument, so lambdas reduce them to the
    // one-argument form that fn holds.
    return {
        {"sineIn", sineEaseIn, Curve::In},       {"sineOut", sineEaseOut, Curve::Out},
        {"sineInOut", sineEaseInOut, Curve::InOut}, {"quadIn", quadEaseIn, Curve::In},
        {"quadOut", quadEaseOut, Curve::Out},    {"quadInOut", quadEaseInOut, Curve::InOut},
        {"cubicIn", cubicEaseIn, Curve::In},     {"cubicOut", cubicEaseOut, Curve::Out},
        {"cubicInOut", cubicEaseInOut, Curve::InOut}, {"quartIn", quartEaseIn, Curve::In},
        {"quartOut", quartEaseOut, Curve::Out},  {"quartInOut", quartEaseInOut, Curve::InOut},
        {"quintIn", quintEaseIn, Curve::In},     {"quintOut", quintEaseOut, Curve::Out},
        {"quintInOut", quintEaseInOut, Curve::InOut}, {"expoIn", expoEaseIn, Curve::In},
        {"expoOut", expoEaseOut, Curve::Out},    {"expoInOut", expoEaseInOut, Curve::InOut},
        {"circIn", circEaseIn, Curve::In},       {"circOut", circEaseOut, Curve::Out},
        {"circInOut", circEaseInOut, Curve::InOut},
        {"elasticIn", [](float t) { return elasticEaseIn(t); }, Curve::In},
        {"elasticOut", [](float t) { return elasticEaseOut(t); }, Curve::Out},
        {"elasticInOut", [](float t) { return elasticEaseInOut(t); }, Curve::InOut},
        {"backIn", backEaseIn, Curve::In},       {"backOut", backEaseOut, Curve::Out},
        {"backInOut", backEaseInOut, Curve::InOut}, {"bounceIn", bounceEaseIn, Curve::In},
        {"bounceOut", bounceEaseOut, Curve::Out}, {"bounceInOut", bounceEaseInOut, Curve::InOut},
        {"rateIn", [](float t) { return easeIn(t, 3.0f); }, Curve::In},
        {"rateOut", [](float t) { return easeOut(t, 3.0f); }, Curve::Out},
        {"rateInOut", [](float t) { return easeInOut(t, 3.0f); }, Curve::InOut},
    };
}

TEST(TweenTest, EveryCurveStartsAtZeroEndsAtOneAndInOutCurvesAreSymmetric) {
    for (const Curve& curve : allCurves()) {
        EXPECT_NEAR(curve.fn(0.0f), 0.0f, 1e-6f) << curve.name;
        EXPECT_NEAR(curve.fn(1.0f), 1.0f, 1e-6f) << curve.name;
        if (curve.kind == Curve::InOut) {
            EXPECT_NEAR(curve.fn(0.5f), 0.5f, 1e-5f) << curve.name;
            // Points equally far from the middle must add up to 1: a quadratic in-out curve gives
            // 0.08 at 0.2 and 0.92 at 0.8.
            EXPECT_NEAR(curve.fn(0.2f) + curve.fn(0.8f), 1.0f, 1e-5f) << curve.name;
        }
    }
}

TEST(TweenTest, FixedInCurvesMirrorTheirOutCurves) {
    const std::vector<Curve> curves = allCurves();
    // Comparing i + 1 with the size keeps the look at the following entry in range.
    for (std::size_t i = 0; i + 1 < curves.size(); ++i) {
        // Rate curves are powers and their inverses, which do not mirror.
        if (curves[i].kind != Curve::In || curves[i + 1].kind != Curve::Out || curves[i].name == "rateIn") {
            continue;
        }
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            // Mirroring means in(t) = 1 - out(1 - t): for quadIn at 0.3 that is 0.09 = 1 - 0.91.
            EXPECT_NEAR(curves[i].fn(t), 1.0f - curves[i + 1].fn(1.0f - t), 1e-5f) << curves[i].name << " " << t;
        }
    }
}

TEST(TweenTest, KnownValuesAndOvershoots) {
    using namespace tween;
    EXPECT_FLOAT_EQ(quadEaseIn(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(cubicEaseOut(0.5f), 0.875f);
    EXPECT_FLOAT_EQ(quartEaseIn(0.5f), 0.0625f);
    EXPECT_FLOAT_EQ(easeIn(0.5f, 2.0f), 0.25f);
    // Rate 2 takes the square root here, which undoes the squaring of easeIn.
    EXPECT_FLOAT_EQ(easeOut(0.25f, 2.0f), 0.5f);
    EXPECT_NEAR(sineEaseOut(0.5f), 0.70710677f, 1e-6f);
    EXPECT_NEAR(expoEaseIn(0.5f), 0.03125f, 1e-6f);
    // 0.5 falls in the second arc: 7.5625 * (0.5 - 6/11)^2 + 0.75.
    EXPECT_NEAR(bounceEaseOut(0.5f), 0.765625f, 1e-6f);
    EXPECT_LT(backEaseIn(0.3f), 0.0f);     // pulls back first
    EXPECT_GT(backEaseOut(0.7f), 1.0f);    // overshoots
    EXPECT_GT(elasticEaseOut(0.1f), 1.0f); // overshoots with the default period
    // A longer period swings more slowly: the first overshoot comes later.
    EXPECT_NE(elasticEaseOut(0.1f, 0.3f), elasticEaseOut(0.1f, 0.6f));
    // Times outside 0..1 extrapolate without producing NaN.
    EXPECT_FALSE(std::isnan(circEaseIn(1.2f)));
    // The circle formula contains sqrt(1 - (t - 1)^2), which at t = -0.2 would be the root of
    // -0.44 if taken as it stands.
    EXPECT_FALSE(std::isnan(circEaseOut(-0.2f)));
}

} // namespace
} // namespace engine
