#pragma once

// Vertex records and shapes for device pixel tests.

#include <cstdint>
#include <vector>

#include "math/Matrix.h"
#include "math/Vector.h"

struct PositionVertex {
    float x, y, z;
};
struct ColorVertex { // Fvf::ColoredVertex
    float x, y, z;
    std::uint32_t color;
};
struct TexturedVertex { // Fvf::RingVertex (XYZ | TEX1)
    float x, y, z, u, v;
};
struct ColorTexVertex { // Fvf::ColoredTexturedVertex
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
struct NormalTexVertex { // Fvf::PlainVertex
    float x, y, z, nx, ny, nz, u, v;
};

// A rectangle from (x0, y0) to (x1, y1) at depth z as a 4-vertex triangle
// strip: lower-left, upper-left, lower-right, upper-right; u runs with x and
// v = 0 at the upper edge.
std::vector<ColorVertex> ColorQuad(float x0, float y0, float x1, float y1, float z,
                                   std::uint32_t color);
std::vector<ColorTexVertex> ColorTexQuad(float x0, float y0, float x1, float y1, float z,
                                         std::uint32_t color);
std::vector<TexturedVertex> TexQuad(float x0, float y0, float x1, float y1, float z);
// Normal (0, 0, -1): facing a viewer on the negative z side.
std::vector<NormalTexVertex> NormalQuad(float x0, float y0, float x1, float y1, float z);

// The same rectangle as an n x n grid of quads in a triangle list, so that
// per-vertex lighting follows the light across it.
std::vector<NormalTexVertex> NormalGrid(float x0, float y0, float x1, float y1, float z, int n);

// The unit-direction UV sphere strip of the planets: bands north to south,
// per column an upper then a lower vertex, n = (-cos(lat) sin(lon), sin(lat),
// -cos(lat) cos(lon)), 2 * bands * (segments + 1) vertices.
std::vector<NormalTexVertex> SphereStrip(int bands, int segments, float radius);

// Pixel (px, py) of a 64 x 64 target under ScenePerspective(1): the unit
// normal where its ray meets the sphere of radius 1 at (0, 0, distance), or
// false on a miss.
bool SphereNormalAtPixel(int px, int py, float distance, Vector3& normal);

// The scene's perspective: vertical field of view 45 degrees, near 0.1, far 100.
Matrix4 ScenePerspective(float aspect);
Matrix4 Translation(float x, float y, float z);
Matrix4 Scaling(float x, float y, float z);
Matrix4 Product(const Matrix4& first, const Matrix4& second); // first applied first
