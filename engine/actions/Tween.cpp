/*
 * Easing curves that map progress t to eased progress, taking 0 to 0 and 1 to 1 up to rounding
 * when the parameter is positive. They are pure functions with no shared state. The in-out curves,
 * sine apart, are built by joinInOut from an in-curve. Back and elastic curves leave the range 0
 * to 1 on the way, so callers must accept such values.
 */
#include "engine/actions/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
// joinInOut halves the curve and with it the dip below 0, which this larger overshoot offsets.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// An in-curve mirrored into an in-out curve: the first half eases in, the second eases out.
template <typename In>
float joinInOut(float t, In in) {
    // With quadEaseIn, 0.25 gives 0.5 * 0.25 = 0.125 and 0.75 gives 0.875; the halves meet at 0.5
    // when in(1) is 1.
    if (t < 0.5f) {
        return 0.5f * in(2.0f * t);
    }
    return 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float powerIn(float t, int power) {
    float result = 1.0f;
    for (int i = 0; i < power; ++i) {
        result *= t;
    }
    return result;
}

float powerOut(float t, int power) { return 1.0f - powerIn(1.0f - t, power); }

// A square root that stays defined when extrapolated times push its argument below zero.
float safeSqrt(float value) { return std::sqrt(std::max(value, 0.0f)); }

float bounceTime(float t) {
    constexpr float k = 7.5625f;
    // Four parabolas, each reaching 1 where the next begins. At t = 1/2.75 the first gives 1 and
    // the second 0.25 + 0.75, also 1, so the curve has no jumps.
    if (t < 1.0f / 2.75f) {
        return k * t * t;
    }
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// Compares exactly, so a t merely close to an end still goes through the curve.
bool isEnd(float t) { return t == 0.0f || t == 1.0f; }

} // namespace

float sineEaseIn(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float sineEaseOut(float t) { return std::sin(t * kPi / 2.0f); }
float sineEaseInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

float quadEaseIn(float t) { return powerIn(t, 2); }
float quadEaseOut(float t) { return powerOut(t, 2); }
float quadEaseInOut(float t) { return joinInOut(t, quadEaseIn); }
float cubicEaseIn(float t) { return powerIn(t, 3); }
float cubicEaseOut(float t) { return powerOut(t, 3); }
float cubicEaseInOut(float t) { return joinInOut(t, cubicEaseIn); }
float quartEaseIn(float t) { return powerIn(t, 4); }
float quartEaseOut(float t) { return powerOut(t, 4); }
float quartEaseInOut(float t) { return joinInOut(t, quartEaseIn); }
float quintEaseIn(float t) { return powerIn(t, 5); }
float quintEaseOut(float t) { return powerOut(t, 5); }
float quintEaseInOut(float t) { return joinInOut(t, quintEaseIn); }

// At 0 the power would give 2^-10, about 0.001, rather than 0.
float expoEaseIn(float t) { return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)); }
float expoEaseOut(float t) { return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
float expoEaseInOut(float t) { return isEnd(t) ? t : joinInOut(t, expoEaseIn); }

float circEaseIn(float t) { return 1.0f - safeSqrt(1.0f - t * t); }
float circEaseOut(float t) { return safeSqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float circEaseInOut(float t) { return joinInOut(t, circEaseIn); }

float elasticEaseIn(float t, float period) {
    if (isEnd(t)) {
        return t;
    }
    // The quarter-period shift makes the sine -1 as t nears 1, so the curve arrives at 1. period
    // must not be zero, as it divides below.
    const float shift = period / 4.0f;
    t -= 1.0f;
    return -std::exp2(10.0f * t) * std::sin((t - shift) * 2.0f * kPi / period);
}

float elasticEaseOut(float t, float period) {
    if (isEnd(t)) {
        return t;
    }
    const float shift = period / 4.0f;
    return std::exp2(-10.0f * t) * std::sin((t - shift) * 2.0f * kPi / period) + 1.0f;
}

float elasticEaseInOut(float t, float period) {
    return isEnd(t) ? t : joinInOut(t, [period](float u) { return elasticEaseIn(u, period); });
}

// Dips below 0 for small t: 0.5 gives 0.25 * -0.351, about -0.088.
float backEaseIn(float t) { return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot); }
float backEaseOut(float t) {
    t -= 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}
float backEaseInOut(float t) {
    return joinInOut(t, [](float u) { return u * u * ((kBackInOutOvershoot + 1.0f) * u - kBackInOutOvershoot); });
}

float bounceEaseOut(float t) { return bounceTime(t); }
float bounceEaseIn(float t) { return 1.0f - bounceTime(1.0f - t); }
float bounceEaseInOut(float t) { return joinInOut(t, bounceEaseIn); }

float easeIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of easeIn, not its mirror: with rate 2, 0.5 gives 0.25 there and 0.707 here. rate
// must not be zero.
float easeOut(float t, float rate) { return std::pow(t, 1.0f / rate); }
float easeInOut(float t, float rate) {
    // The second half mirrors easeIn, so the root curve of easeOut plays no part.
    return joinInOut(t, [rate](float u) { return easeIn(u, rate); });
}

} // namespace engine::tween
