#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Ref.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace engine {

// A projection and a view for 3D hit tests. A perspective camera looks from the origin down -z until
// lookAt moves it; the default camera is the director's 2D projection over the stage, with no view
// transform, so its world is the scene's coordinates. Main thread only.
class Camera : public Ref {
public:
    // Field of view in degrees (vertical); null for a degenerate frustum.
    static Camera* createPerspective(float fieldOfView, float aspect, float nearPlane, float farPlane);
    // Null while the stage has no size (no design resolution yet).
    static Camera* createDefault();

    void lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

    const Mat4& getProjectionMatrix() const { return _projection; }
    const Mat4& getViewMatrix() const { return _view; }
    Mat4 getViewProjectionMatrix() const { return _projection * _view; }

    // View coordinates run from the top left of a view of viewSize (y down); depth 0 is the near
    // plane and 1 the far one. unproject answers false, leaving out unchanged, when the matrices are
    // singular or the point has no place in the world (w of 0); project when the point is behind the
    // camera.
    bool unproject(const Size& viewSize, const Vec3& viewPoint, Vec3& out) const;
    bool project(const Size& viewSize, const Vec3& worldPoint, Vec2& out) const;

private:
    explicit Camera(const Mat4& projection) : _projection(projection) {}

    Mat4 _projection;
    Mat4 _view;
};

} // namespace engine
