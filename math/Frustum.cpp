/*
 * Extracts six inward-facing planes from a clip matrix and tests spheres by their signed distance
 * to them.
 */
#include "math/Frustum.h"

#include <cmath>

void Frustum::SetFromMatrix(const Matrix4& m) {
    // Column j of m combined with column 3: sign and column per plane.
    static constexpr struct {
        int column;
        float sign;
    } kPlanes[6] = {{0, -1.0f}, {0, 1.0f}, {1, 1.0f}, {1, -1.0f}, {2, -1.0f}, {2, 1.0f}};
    for (int k = 0; k < 6; ++k) {
        const int j = kPlanes[k].column;
        const float s = kPlanes[k].sign;
        // For a row vector, w + s * (clip coordinate j) is at least 0 inside. Column 0 with s = -1
        // gives x <= w, the right plane.
        float a = m(0, 3) + s * m(0, j);
        float b = m(1, 3) + s * m(1, j);
        float c = m(2, 3) + s * m(2, j);
        float d = m(3, 3) + s * m(3, j);
        const float length = std::sqrt(a * a + b * b + c * c);
        a /= length;
        b /= length;
        c /= length;
        // Scaled along with the normal, so that SphereVisible can compare its sum with a radius.
        d /= length;
        normals_[k] = {a, b, c};
        distances_[k] = d;
    }
}

bool Frustum::SphereVisible(const Vector3& centre, float radius) const {
    if (seesEverything_) {
        return true;
    }
    for (int k = 0; k < 6; ++k) {
        const float s = Dot(normals_[k], centre) + distances_[k];
        if (!(s > -radius)) {
            return false;
        }
    }
    return true;
}
