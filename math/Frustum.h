#pragma once

// View-frustum test for bounding spheres. The planes come from a matrix that
// maps a body's own coordinates to clip space (world * view * projection), so a
// body is tested at its origin.

#include "math/Matrix.h"
#include "math/Vector.h"

class Frustum {
  public:
    Frustum() = default;
    // The planes of `toClip`; seesEverything makes every sphere visible.
    explicit Frustum(const Matrix4& toClip, bool seesEverything = false)
        : seesEverything_(seesEverything) {
        SetFromMatrix(toClip);
    }

    // Planes in order right, left, bottom, top, far, near; each normalised.
    void SetFromMatrix(const Matrix4& m);
    // True unless the sphere lies wholly outside one plane (s <= -r, or NaN).
    bool SphereVisible(const Vector3& centre, float radius) const;
    // While set, every sphere counts as visible: the scene prepares the draws
    // that culling would skip.
    void SetSeesEverything(bool on) { seesEverything_ = on; }
    bool SeesEverything() const { return seesEverything_; }

    const Vector3& Normal(int plane) const { return normals_[plane]; }
    float Distance(int plane) const { return distances_[plane]; }

  private:
    Vector3 normals_[6];
    float distances_[6] = {};
    bool seesEverything_ = false;
};
