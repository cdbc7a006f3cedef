/*
 * Builds and combines 4x4 matrices for placing, viewing and projecting points. Each builder starts
 * from the identity that a default Mat4 holds and writes only the entries that differ. Element
 * (row, col) is m[col * 4 + row], and points are column vectors, so in a product the right-hand
 * matrix acts first.
 */
#include "engine/core/Mat4.h"

#include <cmath>

namespace engine {

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scale(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// Positive angles turn counter-clockwise with y up: a quarter turn takes (1, 0) to (0, 1).
Mat4 Mat4::rotationZ(float radians) {
    Mat4 r;
    float c = std::cos(radians), s = std::sin(radians);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

// Maps the box to -1..1 on each axis. With left 0 and right 960, x = 0 gives -1 and x = 960 gives
// 1. The view looks down negative z, so z = -zNear maps to -1 and z = -zFar to 1. Opposite sides
// must differ, or the divisions are by zero.
Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    Mat4 r;
    r.m[0] = 2 / (right - left);
    r.m[5] = 2 / (top - bottom);
    r.m[10] = -2 / (zFar - zNear);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Mat4 Mat4::perspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar) {
    Mat4 r;
    // Dividing by 360 rather than 180 halves the angle while turning it into radians: a field of
    // view of 90 degrees gives tan(45 degrees), so f is 1.
    float f = 1.0f / std::tan(fieldOfViewDegrees * 3.14159265358979f / 360.0f);
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    // Makes w equal to -z, so the later division by w shrinks distant points. m[15] must be 0 for
    // this, not the identity's 1.
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    r.m[15] = 0;
    return r;
}

// The rows of the rotation part are the camera's side, up and backward directions. The up vector
// must not be parallel to the view direction, as their cross product would be zero and leave no
// side direction.
Mat4 Mat4::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
    Vec3 forward = (target - eye).getNormalized();
    Vec3 side = forward.cross(up).getNormalized();
    // Recomputed so that it is square to the other two axes even when the given up is tilted.
    Vec3 upward = side.cross(forward);
    Mat4 r;
    r.m[0] = side.x;
    r.m[4] = side.y;
    r.m[8] = side.z;
    r.m[1] = upward.x;
    r.m[5] = upward.y;
    r.m[9] = upward.z;
    r.m[2] = -forward.x;
    r.m[6] = -forward.y;
    r.m[10] = -forward.z;
    // The translation is the eye position measured along each camera axis and negated, so the eye
    // itself lands at the origin.
    r.m[12] = -side.dot(eye);
    r.m[13] = -upward.dot(eye);
    r.m[14] = forward.dot(eye);
    return r;
}

Mat4 Mat4::fromAffine(const AffineTransform& t) {
    Mat4 r;
    r.m[0] = t.a;
    r.m[1] = t.b;
    r.m[4] = t.c;
    r.m[5] = t.d;
    r.m[12] = t.tx;
    r.m[13] = t.ty;
    return r;
}

// The result applies o first, then this, the reverse of the order in AffineTransform::concat.
// translation(10, 0, 0) * scale(2, 2, 2) takes x = 1 to 12; swapped, it gives 22.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += m[k * 4 + row] * o.m[col * 4 + k];
            }
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

bool Mat4::inverse(Mat4& out) const {
    const float* a = m;
    // Filled apart from out, so out may be this same matrix and stays untouched when there is no
    // inverse.
    float inv[16];
    // Each entry is a signed 3x3 minor, already in transposed position; dividing them all by the
    // determinant gives the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing the minors computed above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0) {
        return false;
    }
    float scaleBy = 1.0f / det;
    for (int i = 0; i < 16; ++i) {
        out.m[i] = inv[i] * scaleBy;
    }
    return true;
}

// A singular matrix gives the identity, because r starts as that and inverse leaves it alone. Call
// inverse where the caller must tell the two apart.
Mat4 Mat4::getInversed() const {
    Mat4 r;
    inverse(r);
    return r;
}

// Leaves the bottom row out, so the result is right only for matrices that keep w at 1; use
// transformProjective for a projection.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::transformProjective(const Vec3& p) const {
    Vec3 r = transformPoint(p);
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // A point with w = 0 has no finite image and is returned undivided.
    return w != 0 ? r * (1.0f / w) : r;
}

// Leaves out the translation: directions and offsets turn and scale but do not move.
Vec3 Mat4::transformVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Keeps only the x and y parts, so depth and perspective are lost. A matrix made by fromAffine
// comes back unchanged.
AffineTransform Mat4::toAffine() const { return {m[0], m[1], m[4], m[5], m[12], m[13]}; }

} // namespace engine
