/*
 * Maps points between a view and the world through the combined projection and view matrix. Both
 * directions work in homogeneous coordinates and divide by w at the end, and they are inverses of
 * each other for x and y. The factories refuse sizes and planes that would make the projection
 * degenerate.
 */
#include "engine/3d/Camera.h"

#include "engine/nodes/Scene.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kTiny = 1e-12f;

struct Vec4 {
    float x, y, z, w;
};

// The matrix is stored by columns: elements 12 to 14 hold the translation, which counts only in
// proportion to w.
Vec4 multiply(const Mat4& m, const Vec4& v) {
    const float* a = m.m;
    return {a[0] * v.x + a[4] * v.y + a[8] * v.z + a[12] * v.w, a[1] * v.x + a[5] * v.y + a[9] * v.z + a[13] * v.w,
            a[2] * v.x + a[6] * v.y + a[10] * v.z + a[14] * v.w, a[3] * v.x + a[7] * v.y + a[11] * v.z + a[15] * v.w};
}

bool hasArea(const Size& size) { return size.width > 0 && size.height > 0; }

} // namespace

Camera* Camera::createPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane) {
    bool usable = fieldOfView > 0 && fieldOfView < 180 && aspect > 0 && nearPlane > 0 && farPlane > nearPlane;
    if (!usable) {
        return nullptr;
    }
    auto* camera = new Camera(Mat4::perspective(fieldOfView, aspect, nearPlane, farPlane));
    camera->autorelease();
    return camera;
}

Camera* Camera::createDefault() {
    const Size& stage = Scene::getStageSize();
    if (!hasArea(stage)) {
        return nullptr;
    }
    auto* camera = new Camera(Scene::projection2D(stage));
    camera->autorelease();
    return camera;
}

void Camera::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) { _view = Mat4::lookAt(eye, target, up); }

bool Camera::unproject(const Size& viewSize, const Vec3& viewPoint, Vec3& out) const {
    Mat4 inverse;
    if (!hasArea(viewSize) || !getViewProjectionMatrix().inverse(inverse)) {
        return false;
    }
    // Maps to the range -1 to 1 and flips y. In a view of 200 by 100, the point (50, 25) at depth
    // 0.5 becomes (-0.5, 0.5, 0).
    Vec4 ndc{viewPoint.x / viewSize.width * 2 - 1, 1 - viewPoint.y / viewSize.height * 2, viewPoint.z * 2 - 1, 1};
    Vec4 world = multiply(inverse, ndc);
    if (std::fabs(world.w) < kTiny) {
        return false;
    }
    out = {world.x / world.w, world.y / world.w, world.z / world.w};
    return true;
}

bool Camera::project(const Size& viewSize, const Vec3& worldPoint, Vec2& out) const {
    Vec4 clip = multiply(getViewProjectionMatrix(), {worldPoint.x, worldPoint.y, worldPoint.z, 1});
    // A w of zero or less means the point is not in front of a perspective camera; dividing by it
    // would mirror the point into view.
    if (!hasArea(viewSize) || clip.w <= kTiny) {
        return false;
    }
    out = {(clip.x / clip.w + 1) * 0.5f * viewSize.width, (1 - clip.y / clip.w) * 0.5f * viewSize.height};
    return true;
}

} // namespace engine
