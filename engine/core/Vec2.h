/*
 * Provides a two-float vector whose arithmetic returns new values, apart from the compound
 * assignments, which change the vector in place. The length, distance and rotation helpers build
 * on the same components, and the named constants give common anchor positions as fractions from 0
 * to 1.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector with y pointing up: (1, 0) cross (0,
    // 1) is 1, and swapping the two gives -1.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    Vec2 getNormalized() const {
        float len = length();
        // A zero vector has no direction and stays zero, which also avoids dividing by zero.
        return len > 0 ? Vec2{x / len, y / len} : Vec2{};
    }
    // Angle of the vector in radians, from the x axis, counter-clockwise.
    float getAngle() const { return std::atan2(y, x); }
    // Moves the pivot to the origin, rotates, then moves back. Turning (2, 1) around (1, 1) by a
    // quarter turn rotates the offset (1, 0) to (0, 1), giving about (1, 2).
    Vec2 rotateByAngle(const Vec2& pivot, float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        Vec2 d = *this - pivot;
        return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
    }
    bool fuzzyEquals(const Vec2& o, float epsilon) const {
        // Each axis is tested separately and the limit is inclusive, so the accepted area is a
        // square, not a circle.
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
};

// The constants are defined outside the struct because Vec2 is still incomplete inside its own
// body.
inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1, 1};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1, 0};

} // namespace engine
