#pragma once

#include <vector>

namespace engine::tweenfunc {

// The tween types of the layout editor, by the numbers its files store.
enum TweenType : int {
    CUSTOM_EASING = -1,
    Linear = 0,
    Sine_EaseIn, Sine_EaseOut, Sine_EaseInOut,
    Quad_EaseIn, Quad_EaseOut, Quad_EaseInOut,
    Cubic_EaseIn, Cubic_EaseOut, Cubic_EaseInOut,
    Quart_EaseIn, Quart_EaseOut, Quart_EaseInOut,
    Quint_EaseIn, Quint_EaseOut, Quint_EaseInOut,
    Expo_EaseIn, Expo_EaseOut, Expo_EaseInOut,
    Circ_EaseIn, Circ_EaseOut, Circ_EaseInOut,
    Elastic_EaseIn, Elastic_EaseOut, Elastic_EaseInOut,
    Back_EaseIn, Back_EaseOut, Back_EaseInOut,
    Bounce_EaseIn, Bounce_EaseOut, Bounce_EaseInOut,
    TWEEN_EASING_MAX = Bounce_EaseInOut,
};

// The eased value of time (0..1) for a tween type. The elastic types take the first parameter, when
// there is one, as their period; the custom type is the Bezier curve of the parameters. An unknown
// type is linear.
float tweenTo(float time, int type, const std::vector<float>& easingParams);

// The easing curve through cubic Bezier segments whose points (x0, y0, x1, y1, ...) run from the
// first point to the last, three points a segment, sharing end points: 4, 7, 10, ... points. The
// value at time is y where the curve's x equals time. Any other count of points is linear.
float customEase(float time, const std::vector<float>& easingParams);

} // namespace engine::tweenfunc
