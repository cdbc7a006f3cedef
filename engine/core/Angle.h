#pragma once

#include <numbers>

namespace engine {

// Rotations are degrees in nodes, actions and every file format; the maths library works in radians.
inline constexpr float RADIANS_PER_DEGREE = std::numbers::pi_v<float> / 180.0f;
inline constexpr float DEGREES_PER_RADIAN = 180.0f / std::numbers::pi_v<float>;

} // namespace engine
