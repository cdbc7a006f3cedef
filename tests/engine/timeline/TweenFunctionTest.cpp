/*
 * Tests the function that turns a time between 0 and 1 into an eased value, chosen by a type
 * number and optional parameters. Built-in types are compared with the engine's own curves,
 * unknown types must hand the time back, and custom easing is checked as a chain of cubic Bezier
 * segments.
 */
#include "engine/actions/Tween.h"
#include "engine/timeline/TweenFunction.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::tweenfunc {
namespace {

// The elastic curves also take a period, so their addresses do not fit the one-argument Curve
// type; these wrappers call them with the default period.
float elasticIn(float t) { return tween::elasticEaseIn(t); }
float elasticOut(float t) { return tween::elasticEaseOut(t); }
float elasticInOut(float t) { return tween::elasticEaseInOut(t); }

// The editor's numbering, in file order, against the engine's own curves.
TEST(TweenFunction, TypesOneToThirtyAreTheEngineEasingsInOrder) {
    using Curve = float (*)(float);
    // The order is what is tested: type 1 is compared with expected[0], sineEaseIn, and type 30
    // with expected[29], bounceEaseInOut.
    const Curve expected[] = {
        tween::sineEaseIn,  tween::sineEaseOut,  tween::sineEaseInOut,  tween::quadEaseIn,    tween::quadEaseOut,
        tween::quadEaseInOut, tween::cubicEaseIn, tween::cubicEaseOut,  tween::cubicEaseInOut, tween::quartEaseIn,
        tween::quartEaseOut, tween::quartEaseInOut, tween::quintEaseIn, tween::quintEaseOut,  tween::quintEaseInOut,
        tween::expoEaseIn,  tween::expoEaseOut,  tween::expoEaseInOut,  tween::circEaseIn,    tween::circEaseOut,
        tween::circEaseInOut, elasticIn,         elasticOut,            elasticInOut,          tween::backEaseIn,
        tween::backEaseOut, tween::backEaseInOut, tween::bounceEaseIn,  tween::bounceEaseOut, tween::bounceEaseInOut,
    };
    for (int type = 1; type <= 30; ++type) {
        // One sample on each side of 0.5, so both halves of the in-out curves are compared.
        for (float t : {0.3f, 0.8f}) {
            EXPECT_FLOAT_EQ(tweenTo(t, type, {}), expected[type - 1](t)) << "type " << type << " at " << t;
        }
    }
}

TEST(TweenFunction, LinearAndUnknownTypesPassTimeThrough) {
    for (int type : {static_cast<int>(Linear), 31, -2, 1000}) {
        EXPECT_EQ(tweenTo(0.37f, type, {}), 0.37f) << type;
    }
}

TEST(TweenFunction, ElasticTakesItsPeriodFromTheFirstParameter) {
    EXPECT_FLOAT_EQ(tweenTo(0.4f, Elastic_EaseOut, {0.6f}), tween::elasticEaseOut(0.4f, 0.6f));
    // The second parameter, 9, must have no effect.
    EXPECT_FLOAT_EQ(tweenTo(0.4f, Elastic_EaseInOut, {0.6f, 9.0f}), tween::elasticEaseInOut(0.4f, 0.6f));
    // A period that cannot be one falls back to the default.
    EXPECT_FLOAT_EQ(tweenTo(0.4f, Elastic_EaseIn, {0.0f}), tween::elasticEaseIn(0.4f));
}

TEST(TweenFunction, CustomEasingFollowsTheBezierCurveOfItsPoints) {
    // The numbers are x, y pairs: start, two control points, end. With control points at thirds of
    // the diagonal the curve is the line y = x, so the value equals the time.
    const std::vector<float> straight{0, 0, 1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3, 1, 1};
    for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 1.0f}) {
        EXPECT_NEAR(tweenTo(t, CUSTOM_EASING, straight), t, 1e-5f);
    }

    // Slow start: the control points pull the value below the time until the end.
    const std::vector<float> easeIn{0, 0, 0.42f, 0, 1, 1, 1, 1};
    // Halfway along this curve x is 0.6575 and y is 0.5, so at time 0.6575 the value is 0.5, below
    // the time.
    float previous = 0;
    for (float t = 0.1f; t < 1.0f; t += 0.1f) {
        float value = customEase(t, easeIn);
        EXPECT_LT(value, t);
        EXPECT_GT(value, previous);
        previous = value;
    }
    EXPECT_EQ(customEase(0, easeIn), 0);
    EXPECT_EQ(customEase(1, easeIn), 1);

    // Two straight segments meeting at (0.5, 0.8): each time is read on its own segment.
    const std::vector<float> bent{0, 0, 1.0f / 6, 0.8f / 3, 2.0f / 6, 1.6f / 3, 0.5f, 0.8f,
                                  4.0f / 6, 2.6f / 3, 5.0f / 6, 2.8f / 3, 1, 1};
    // Time 0.25 is halfway along the first segment, from 0 to 0.8, which gives 0.4; 0.75 is
    // halfway from 0.8 to 1, which gives 0.9.
    EXPECT_NEAR(customEase(0.25f, bent), 0.4f, 1e-5f);
    EXPECT_NEAR(customEase(0.75f, bent), 0.9f, 1e-5f);
}

TEST(TweenFunction, CustomEasingWithoutAWholeCurveIsLinear) {
    // One segment needs 8 numbers and each further one 6 more, since it shares its start point.
    // The lists here hold 0, 4, 7 and 10 numbers.
    for (const std::vector<float>& params : {std::vector<float>{}, std::vector<float>{0, 0, 1, 1},
                                             std::vector<float>{0, 0, 0.2f, 0.9f, 1, 1, 1},
                                             std::vector<float>{0, 0, 0.2f, 0.9f, 0.5f, 0.5f, 0.7f, 0.7f, 1, 1}}) {
        EXPECT_EQ(tweenTo(0.3f, CUSTOM_EASING, params), 0.3f) << params.size();
    }
}

} // namespace
} // namespace engine::tweenfunc
