/*
 * Maps a linear time to an eased one by tween type. tweenTo sends custom easing to a chain of
 * cubic Bezier segments, gives the elastic curves a period, and looks up the rest in a table.
 * Custom easing picks the segment by x, solves for the curve parameter by bisection and returns y
 * there. Input that fits no curve comes back unchanged, which is linear.
 */
#include "engine/timeline/TweenFunction.h"

#include "engine/actions/Tween.h"

#include <cmath>
#include <cstddef>

namespace engine::tweenfunc {

namespace {

using Curve = float (*)(float);

// Types 1 to 21 and 25 to 30, by number; the elastic types take a period and are handled apart.
constexpr Curve Curves[] = {
    nullptr,
    tween::sineEaseIn, tween::sineEaseOut, tween::sineEaseInOut,
    tween::quadEaseIn, tween::quadEaseOut, tween::quadEaseInOut,
    tween::cubicEaseIn, tween::cubicEaseOut, tween::cubicEaseInOut,
    tween::quartEaseIn, tween::quartEaseOut, tween::quartEaseInOut,
    tween::quintEaseIn, tween::quintEaseOut, tween::quintEaseInOut,
    tween::expoEaseIn, tween::expoEaseOut, tween::expoEaseInOut,
    tween::circEaseIn, tween::circEaseOut, tween::circEaseInOut,
    nullptr, nullptr, nullptr,
    tween::backEaseIn, tween::backEaseOut, tween::backEaseInOut,
    tween::bounceEaseIn, tween::bounceEaseOut, tween::bounceEaseInOut,
};
// Ties the table to the highest type number, so the range check in tweenTo also bounds the lookup.
static_assert(sizeof(Curves) / sizeof(Curves[0]) == TWEEN_EASING_MAX + 1);

// A missing, zero or negative first parameter selects the default period.
float elasticPeriod(const std::vector<float>& easingParams) {
    if (!easingParams.empty() && easingParams[0] > 0.0f) {
        return easingParams[0];
    }
    return tween::kDefaultElasticPeriod;
}

struct Point {
    float x;
    float y;
};

// One coordinate of a cubic Bezier segment at parameter s.
float bezier(float a, float b, float c, float d, float s) {
    float r = 1.0f - s;
    return r * r * r * a + 3.0f * r * r * s * b + 3.0f * r * s * s * c + s * s * s * d;
}

// Points lie flat as x, y pairs: point 1 is elements 2 and 3. The caller must have checked the
// size.
Point pointAt(const std::vector<float>& easingParams, std::size_t index) {
    return {easingParams[2 * index], easingParams[2 * index + 1]};
}

float segmentEase(const Point (&p)[4], float time) {
    auto xAt = [&p](float s) { return bezier(p[0].x, p[1].x, p[2].x, p[3].x, s); };
    float lo = 0.0f;
    float hi = 1.0f;
    float offLo = xAt(lo) - time;
    float offHi = xAt(hi) - time;
    if (offLo == 0.0f || offHi == 0.0f) {
        return offLo == 0.0f ? p[0].y : p[3].y; // the ends exactly
    }
    // Equal signs at both ends mean bisection has no bracket to start from.
    if ((offLo > 0.0f) == (offHi > 0.0f)) {
        // The time lies outside this segment's x range: the nearer end holds.
        float s = std::fabs(offLo) <= std::fabs(offHi) ? lo : hi;
        return bezier(p[0].y, p[1].y, p[2].y, p[3].y, s);
    }
    for (int i = 0; i < 40; ++i) {
        float mid = 0.5f * (lo + hi);
        // The lower bound keeps the sign it started with, so the search works whether x rises or
        // falls along the segment.
        if ((xAt(mid) - time > 0.0f) == (offLo > 0.0f)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return bezier(p[0].y, p[1].y, p[2].y, p[3].y, 0.5f * (lo + hi));
}

} // namespace

float customEase(float time, const std::vector<float>& easingParams) {
    std::size_t count = easingParams.size() / 2;
    // Segments share end points, so n segments need 3n + 1 points: 8 values make one segment and
    // 14 make two, while 12 values, or 6 points, leave the time unchanged.
    if (easingParams.size() % 2 != 0 || count < 4 || (count - 1) % 3 != 0) {
        return time;
    }
    std::size_t segments = (count - 1) / 3;
    std::size_t first = 0;
    // Stops at the last segment at the latest, so a time past the final point is settled by
    // segmentEase. With 7 points, first can only be 0 or 3.
    while (first + 3 < 3 * segments && time > pointAt(easingParams, first + 3).x) {
        first += 3;
    }
    const Point segment[4] = {pointAt(easingParams, first), pointAt(easingParams, first + 1),
                              pointAt(easingParams, first + 2), pointAt(easingParams, first + 3)};
    return segmentEase(segment, time);
}

float tweenTo(float time, int type, const std::vector<float>& easingParams) {
    switch (type) {
    case CUSTOM_EASING:
        return customEase(time, easingParams);
    case Elastic_EaseIn:
        return tween::elasticEaseIn(time, elasticPeriod(easingParams));
    case Elastic_EaseOut:
        return tween::elasticEaseOut(time, elasticPeriod(easingParams));
    case Elastic_EaseInOut:
        return tween::elasticEaseInOut(time, elasticPeriod(easingParams));
    default:
        break;
    }
    // The range is tested before the lookup, and empty table slots or unknown types fall through
    // to linear.
    if (type > Linear && type <= TWEEN_EASING_MAX && Curves[type]) {
        return Curves[type](time);
    }
    return time;
}

} // namespace engine::tweenfunc
