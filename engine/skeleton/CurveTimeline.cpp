/*
 * Finds where a time falls among the keys and how far it has eased towards the next one. locate
 * turns the time into a linear fraction, and getCurvePercent bends it with the curve of the
 * earlier key. Times and curves are parallel arrays; the last key's curve has no effect in locate,
 * since nothing follows it.
 */
#include "engine/skeleton/CurveTimeline.h"

#include <algorithm>

namespace engine {

CurveTimeline::CurveTimeline(int keyCount)
    : _times(static_cast<std::size_t>(std::max(keyCount, 0))), _curves(static_cast<std::size_t>(std::max(keyCount, 0))) {}

void CurveTimeline::setLinear(int key) {
    _curves[static_cast<std::size_t>(key)] = Curve{};
}

void CurveTimeline::setStepped(int key) {
    _curves[static_cast<std::size_t>(key)].type = CurveType::Stepped;
}

// The y values are not clamped, so the easing may overshoot 0..1.
void CurveTimeline::setBezier(int key, float cx1, float cy1, float cx2, float cy2) {
    // Control x values outside 0..1 would make the curve turn back on itself in time.
    _curves[static_cast<std::size_t>(key)] =
        Curve{CurveType::Bezier, std::clamp(cx1, 0.0f, 1.0f), cy1, std::clamp(cx2, 0.0f, 1.0f), cy2};
}

float CurveTimeline::getCurvePercent(int key, float percent) const {
    percent = std::clamp(percent, 0.0f, 1.0f);
    const Curve& curve = _curves[static_cast<std::size_t>(key)];
    switch (curve.type) {
    case CurveType::Linear:
        return percent;
    case CurveType::Stepped:
        // Holds the key's own value until the next key is reached.
        return 0.0f;
    case CurveType::Bezier:
        return solveBezier(curve, percent);
    }
    return percent;
}

float CurveTimeline::solveBezier(const Curve& curve, float x) {
    // One coordinate of the curve. The end points are 0 and 1, so the first Bezier term vanishes
    // and the last is just t cubed.
    auto cubic = [](float p1, float p2, float t) {
        float u = 1.0f - t;
        return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
    };
    // x(t) rises monotonically with control x values in 0..1, so bisection finds t.
    float low = 0.0f, high = 1.0f, t = x;
    // Each pass halves the interval, so 24 passes leave about 0.00000006, near float precision, at
    // a fixed cost.
    for (int i = 0; i < 24; ++i) {
        t = (low + high) * 0.5f;
        if (cubic(curve.cx1, curve.cx2, t) < x) {
            low = t;
        } else {
            high = t;
        }
    }
    return cubic(curve.cy1, curve.cy2, (low + high) * 0.5f);
}

bool CurveTimeline::locate(float time, Span& span) const {
    int key = keyAtOrBefore(_times, time);
    if (key < 0) {
        return false;
    }
    int last = getKeyCount() - 1;
    // From the last key on, both indices are the same, so interpolation yields that key's value.
    if (key >= last) {
        span = Span{last, last, 0.0f};
        return true;
    }
    float start = _times[static_cast<std::size_t>(key)];
    float length = _times[static_cast<std::size_t>(key + 1)] - start;
    // With keys at 1 and 3, time 1.5 gives 0.25. Two keys at one time would divide by zero, so
    // progress counts as complete.
    float linear = length > 0 ? (time - start) / length : 1.0f;
    span = Span{key, key + 1, getCurvePercent(key, linear)};
    return true;
}

} // namespace engine
