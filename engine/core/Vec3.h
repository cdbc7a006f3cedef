/*
 * Extends the two-float vector to three components, with value-returning arithmetic and length
 * helpers built on the dot product.
 */
#pragma once

#include "engine/core/Vec2.h"

#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    // Explicit, so a Vec2 doesn't silently gain a z component.
    constexpr explicit Vec3(const Vec2& v, float zz = 0) : x(v.x), y(v.y), z(zz) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;

    constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // The result is perpendicular to both inputs, and their order sets its sign: (1, 0, 0) cross
    // (0, 1, 0) is (0, 0, 1).
    constexpr Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float length() const { return std::sqrt(dot(*this)); }
    Vec3 getNormalized() const {
        float len = length();
        // The zero vector is returned unchanged in value, so 1 / len is never computed for it.
        return len > 0 ? *this * (1.0f / len) : Vec3{};
    }
};

} // namespace engine
