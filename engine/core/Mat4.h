#pragma once

#include "engine/core/AffineTransform.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

// 4x4 matrix in column-major order, as GL takes it: m[12], m[13], m[14] are the translation.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return Mat4{}; }
    static Mat4 translation(float x, float y, float z);
    static Mat4 scale(float x, float y, float z);
    static Mat4 rotationZ(float radians);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 perspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);
    static Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);
    static Mat4 fromAffine(const AffineTransform& t);

    Mat4 operator*(const Mat4& o) const;
    friend bool operator==(const Mat4&, const Mat4&) = default;

    // Answers false (and leaves out unchanged) for a singular matrix.
    bool inverse(Mat4& out) const;
    Mat4 getInversed() const;

    Vec3 transformPoint(const Vec3& p) const;
    Vec2 transformPoint(const Vec2& p) const { Vec3 r = transformPoint(Vec3{p}); return {r.x, r.y}; }
    // Applies the full projective transform, dividing by w.
    Vec3 transformProjective(const Vec3& p) const;
    Vec3 transformVector(const Vec3& v) const;
    AffineTransform toAffine() const;
};

} // namespace engine
