#pragma once

// View-frustum test for bounding spheres. The planes come from world * projection,
// so they are in the object's own coordinates and a body is tested at its origin.

#include "math/Matrix.h"
#include "math/Vector.h"

class Frustum {
  public:
    ~Frustum() = default;

    // Reads WORLD and PROJECTION from the current device and builds the planes.
    void Update();
    // Planes in order right, left, bottom, top, far, near; each normalised.
    void SetFromMatrix(const Matrix4& m);
    // True unless the sphere lies wholly outside one plane (s <= -r, or NaN).
    bool SphereVisible(const Vector3& centre, float radius) const;
    // While set, every sphere counts as visible: the scene prepares the draws
    // that culling would skip.
    void SetSeesEverything(bool on) { seesEverything_ = on; }

    const Vector3& Normal(int plane) const { return normals_[plane]; }
    float Distance(int plane) const { return distances_[plane]; }

  private:
    Vector3 normals_[6];
    float distances_[6] = {};
    bool seesEverything_ = false;
};
