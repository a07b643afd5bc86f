/*
 * Builds vertex lists and matrices for device tests, and works out the surface normal a drawn
 * sphere should show at a given pixel. The matrices are laid out for row vectors, so translation
 * sits in the last row and a product applies its left factor first. SphereNormalAtPixel repeats
 * the focal constant of ScenePerspective, so the two must change together.
 */
#include "tests/support/DeviceTestGeometry.h"

#include <cmath>

std::vector<ColorVertex> ColorQuad(float x0, float y0, float x1, float y1, float z,
                                   std::uint32_t color) {
    return {{x0, y0, z, color}, {x0, y1, z, color}, {x1, y0, z, color}, {x1, y1, z, color}};
}

// The corners are in triangle strip order. v runs against y: the y0 edge gets 1 and the y1 edge 0.
std::vector<ColorTexVertex> ColorTexQuad(float x0, float y0, float x1, float y1, float z,
                                         std::uint32_t color) {
    return {{x0, y0, z, color, 0, 1},
            {x0, y1, z, color, 0, 0},
            {x1, y0, z, color, 1, 1},
            {x1, y1, z, color, 1, 0}};
}

std::vector<TexturedVertex> TexQuad(float x0, float y0, float x1, float y1, float z) {
    return {{x0, y0, z, 0, 1}, {x0, y1, z, 0, 0}, {x1, y0, z, 1, 1}, {x1, y1, z, 1, 0}};
}

std::vector<NormalTexVertex> NormalQuad(float x0, float y0, float x1, float y1, float z) {
    return {{x0, y0, z, 0, 0, -1, 0, 1},
            {x0, y1, z, 0, 0, -1, 0, 0},
            {x1, y0, z, 0, 0, -1, 1, 1},
            {x1, y1, z, 0, 0, -1, 1, 0}};
}

// Gives a triangle list of 6 * n * n vertices, 24 for n = 2. Neighbouring cells compute a shared
// corner from the same indices, so no gap opens between them.
std::vector<NormalTexVertex> NormalGrid(float x0, float y0, float x1, float y1, float z, int n) {
    std::vector<NormalTexVertex> v;
    auto at = [&](int i, int j) {
        const float fx = static_cast<float>(i) / static_cast<float>(n);
        const float fy = static_cast<float>(j) / static_cast<float>(n);
        return NormalTexVertex{x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy, z, 0, 0, -1, fx, 1 - fy};
    };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            for (const auto& [a, b] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                v.push_back(at(i + a, j + b));
            }
        }
    }
    return v;
}

// j runs up to and including segments, so the first column is repeated with u = 1 to close the
// seam. One band's lower edge is the next one's upper edge, so where bands meet the strip yields
// only triangles without area, up to rounding.
std::vector<NormalTexVertex> SphereStrip(int bands, int segments, float radius) {
    std::vector<NormalTexVertex> v;
    const float pi = 3.1415927f;
    for (int i = 0; i < bands; ++i) {
        const float upper =
            (90.0f - 180.0f * static_cast<float>(i) / static_cast<float>(bands)) * 0.017453292f;
        const float lower = upper - pi / static_cast<float>(bands);
        for (int j = 0; j <= segments; ++j) {
            const float lon =
                360.0f * static_cast<float>(j) / static_cast<float>(segments) * 0.017453292f;
            for (int k = 0; k < 2; ++k) {
                const float lat = k == 0 ? upper : lower;
                const float nx = -std::cos(lat) * std::sin(lon);
                const float ny = std::sin(lat);
                const float nz = -std::cos(lat) * std::cos(lon);
                const float tv =
                    (static_cast<float>(i) + static_cast<float>(k)) / static_cast<float>(bands);
                v.push_back({radius * nx, radius * ny, radius * nz, nx, ny, nz,
                             static_cast<float>(j) / static_cast<float>(segments), tv});
            }
        }
    }
    return v;
}

// The constant is 1 / tan(22.5 degrees), a vertical field of view of 45 degrees. Depth runs from 0
// at z = 0.1 to 1 at z = 100.
Matrix4 ScenePerspective(float aspect) {
    Matrix4 m;
    const float c = 2.4142134f;
    m.m[0][0] = c / aspect;
    m.m[1][1] = c;
    m.m[2][2] = 1.001001f;
    m.m[2][3] = 1.0f;
    m.m[3][2] = -0.1001001f;
    return m;
}

Matrix4 Translation(float x, float y, float z) {
    Matrix4 m = Matrix4::MakeIdentity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

Matrix4 Scaling(float x, float y, float z) {
    Matrix4 m = Matrix4::MakeIdentity();
    m.m[0][0] = x;
    m.m[1][1] = y;
    m.m[2][2] = z;
    return m;
}

// Scaling by 2 times a translation by 1 takes x = 3 to 7; swapped, it gives 8. The sums need a
// default Matrix4 to start at zero.
Matrix4 Product(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                r.m[i][j] += a.m[i][k] * b.m[k][j];
            }
        }
    }
    return r;
}

// The ray starts at the origin and passes through the pixel's centre in a 64 by 64 picture. On a
// miss normal is left as it was.
bool SphereNormalAtPixel(int px, int py, float distance, Vector3& normal) {
    const float c = 2.4142134f;
    const float dx = ((static_cast<float>(px) + 0.5f) / 32.0f - 1.0f) / c;
    const float dy = (1.0f - (static_cast<float>(py) + 0.5f) / 32.0f) / c;
    // |t d - C|^2 = 1 with d = (dx, dy, 1), C = (0, 0, distance).
    const float a = dx * dx + dy * dy + 1.0f;
    const float b = -2.0f * distance;
    const float k = distance * distance - 1.0f;
    const float disc = b * b - 4 * a * k;
    if (disc < 0) {
        return false;
    }
    // The smaller root is the nearer hit for an eye outside the sphere. Straight ahead at distance
    // 3, disc is 4, t is 2 and the normal is (0, 0, -1), already of unit length because the radius
    // is 1.
    const float t = (-b - std::sqrt(disc)) / (2 * a);
    normal = {t * dx, t * dy, t - distance};
    return true;
}
