#pragma once

// The 24-byte vertex of the particles, the glow discs and the stars
// (Fvf::ColoredTexturedVertex: position, packed ARGB colour, one uv pair).

#include <cstdint>

#include "math/Vector.h"

struct ColoredTexturedVertex {
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
static_assert(sizeof(ColoredTexturedVertex) == 24);

inline void SetVertex(ColoredTexturedVertex& out, const Vector3& p, std::uint32_t color, float u,
                      float v) {
    out.x = p.x;
    out.y = p.y;
    out.z = p.z;
    out.color = color;
    out.u = u;
    out.v = v;
}

// The two triangles of a square with corner p and edges e1, e2:
// (p, p+e1, p+e2) and (p+e1, p+e1+e2, p+e2), uv running 0..1 along each edge.
inline void WriteQuad(ColoredTexturedVertex* out, const Vector3& p, const Vector3& e1,
                      const Vector3& e2, std::uint32_t color) {
    const Vector3 p1 = p + e1;
    const Vector3 p2 = p + e2;
    const Vector3 p12 = p1 + e2;
    SetVertex(out[0], p, color, 0.0f, 0.0f);
    SetVertex(out[1], p1, color, 1.0f, 0.0f);
    SetVertex(out[2], p2, color, 0.0f, 1.0f);
    SetVertex(out[3], p1, color, 1.0f, 0.0f);
    SetVertex(out[4], p12, color, 1.0f, 1.0f);
    SetVertex(out[5], p2, color, 0.0f, 1.0f);
}
