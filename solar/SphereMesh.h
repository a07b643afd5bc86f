#pragma once

// UV spheres and Saturn's ring, generated into one static vertex buffer each
// and drawn as one long triangle strip on the current device.

#include <cstdint>
#include <memory>

#include "platform/Device.h"

struct PlainVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};
static_assert(sizeof(PlainVertex) == 32);

struct BumpVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float tangent[3];
    float binormal[3];
};
static_assert(sizeof(BumpVertex) == 56);

struct RingVertex {
    float position[3];
    float texCoord[2];
};
static_assert(sizeof(RingVertex) == 20);

// Sphere vertex count: 2 * bands * (segments + 1).
inline std::uint32_t SphereVertexCount(int bands, int segments) {
    return 2u * static_cast<std::uint32_t>(bands) * static_cast<std::uint32_t>(segments + 1);
}

// Fills `count` = SphereVertexCount vertices, band by band from the north pole.
void WriteSphereVertices(PlainVertex* out, int bands, int segments, float radius);
void WriteSphereVertices(BumpVertex* out, int bands, int segments, float radius);
// Fills segments + 2 ring vertices (segments must be even).
void WriteRingVertices(RingVertex* out, int segments, float inner, float outer);

template <typename Vertex, std::uint32_t kFvf> class SphereMeshOf {
  public:
    ~SphereMeshOf() = default;

    // Releases any previous buffer, then creates and fills a new one.
    bool Build(int bands, int segments, float radius);
    // fvfOrShader: the FVF code, or a vertex shader handle for bump meshes.
    void Draw(Device& device, std::uint32_t fvfOrShader) const;

    bool IsBuilt() const { return buffer_ != nullptr; }
    int Bands() const { return bands_; }
    int Segments() const { return segments_; }
    float Radius() const { return radius_; }

  private:
    std::unique_ptr<VertexBuffer> buffer_;
    int bands_ = 0;
    int segments_ = 0;
    float radius_ = 1.0f;
};

using SphereMesh = SphereMeshOf<PlainVertex, Fvf::PlainVertex>;
using BumpSphereMesh = SphereMeshOf<BumpVertex, Fvf::BumpVertex>;

class RingMesh {
  public:
    ~RingMesh() = default;
    bool Build(int segments, float innerRadius, float outerRadius);
    void Draw(Device& device, std::uint32_t fvf) const;
    bool IsBuilt() const { return buffer_ != nullptr; }

  private:
    int segments_ = 0;
    std::unique_ptr<VertexBuffer> buffer_;
};

extern template class SphereMeshOf<PlainVertex, Fvf::PlainVertex>;
extern template class SphereMeshOf<BumpVertex, Fvf::BumpVertex>;
