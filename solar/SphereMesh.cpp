/*
 * Generates sphere and ring vertices and keeps them in vertex buffers that are drawn as one
 * triangle strip. Build validates the sizes, creates and locks a buffer through CreateAndLock,
 * writes the vertices and unlocks it; Draw then derives the triangle count from the stored sizes.
 * PointAt supplies the surface directions, and the SetVertex overloads let one sphere writer serve
 * both vertex layouts.
 */
#include "solar/SphereMesh.h"

#include <cmath>

#include "shell/Globals.h"

namespace {

// Unit normal, tangent and binormal at one point. They do not depend on the radius, which enters
// only when the position is written.
struct SpherePoint {
    float nx, ny, nz;
    float tx, ty, tz;
    float bx, by, bz;
};

SpherePoint PointAt(float latitude, float longitude) {
    const float cp = std::cos(latitude);
    const float sp = std::sin(latitude);
    const float ct = std::cos(longitude);
    const float st = std::sin(longitude);
    SpherePoint p;
    p.nx = -cp * st;
    p.ny = sp;
    p.nz = -cp * ct;
    // Binormal points north along the surface; tangent = B x n, normalised.
    p.bx = sp * st;
    p.by = cp;
    p.bz = sp * ct;
    // B and n are perpendicular at every latitude, the poles included, so the length is never
    // zero. The tangent points toward growing longitude, which is also growing u.
    const Vector3 t = Cross({p.bx, p.by, p.bz}, {p.nx, p.ny, p.nz});
    const Vector3 unit = t / Length(t);
    p.tx = unit.x;
    p.ty = unit.y;
    p.tz = unit.z;
    return p;
}

// The texture's v coordinate is called tv because v is the vertex.
void SetPlain(PlainVertex& v, const SpherePoint& p, float radius, float u, float tv) {
    v.position[0] = radius * p.nx;
    v.position[1] = radius * p.ny;
    v.position[2] = radius * p.nz;
    v.normal[0] = p.nx;
    v.normal[1] = p.ny;
    v.normal[2] = p.nz;
    v.texCoord[0] = u;
    v.texCoord[1] = tv;
}

void SetVertex(PlainVertex& v, const SpherePoint& p, float radius, float u, float tv) {
    SetPlain(v, p, radius, u, tv);
}

void SetVertex(BumpVertex& v, const SpherePoint& p, float radius, float u, float tv) {
    PlainVertex plain;
    SetPlain(plain, p, radius, u, tv);
    for (int k = 0; k < 3; ++k) {
        v.position[k] = plain.position[k];
        v.normal[k] = plain.normal[k];
    }
    v.texCoord[0] = u;
    v.texCoord[1] = tv;
    v.tangent[0] = p.tx;
    v.tangent[1] = p.ty;
    v.tangent[2] = p.tz;
    v.binormal[0] = p.bx;
    v.binormal[1] = p.by;
    v.binormal[2] = p.bz;
}

// Each band is a zigzag between its upper and lower latitude. Its last lower point coincides, up
// to rounding, with the first upper point of the next band, so the joining triangles have no area.
// A band has an even number of vertices, which keeps the winding the same in all bands. With 20
// bands and 40 segments this writes 2 * 20 * 41 = 1640 vertices.
template <typename Vertex> void WriteSphere(Vertex* out, int bands, int segments, float radius) {
    const float bandStep = kPi / static_cast<float>(bands);
    std::uint32_t n = 0;
    for (int i = 0; i < bands; ++i) {
        // Runs from 90 degrees downward. With 20 bands a band is 9 degrees high, so the first one
        // spans 90 to 81 degrees and v from 0 to 0.05.
        const float upper = (90.0f - 180.0f * static_cast<float>(i) / bands) * kDegToRad;
        const float lower = upper - bandStep;
        const float vUpper = static_cast<float>(i) / bands;
        const float vLower = 1.0f / bands + static_cast<float>(i) / bands;
        // The seam is written twice, at u = 0 and at u = 1; sharing it would run the whole texture
        // backwards across the last segment.
        for (int j = 0; j <= segments; ++j) {
            const float longitude = 360.0f * static_cast<float>(j) / segments * kDegToRad;
            const float u = static_cast<float>(j) / segments;
            SetVertex(out[n++], PointAt(upper, longitude), radius, u, vUpper);
            SetVertex(out[n++], PointAt(lower, longitude), radius, u, vLower);
        }
    }
}

// Creates a write-only buffer of `length` bytes and locks all of it.
bool CreateAndLock(std::uint32_t length, std::uint32_t fvf, std::unique_ptr<VertexBuffer>& buffer,
                   std::uint8_t** data) {
    Device* device = CurrentDevice();
    if (device == nullptr ||
        Failed(device->CreateVertexBuffer(length, Usage::WriteOnly, fvf, Pool::Default, buffer))) {
        // Leaves the owner without a buffer, which Draw takes as nothing to draw.
        buffer.reset();
        return false;
    }
    return Succeeded(buffer->Lock(0, 0, data, 0));
}

} // namespace

void WriteSphereVertices(PlainVertex* out, int bands, int segments, float radius) {
    WriteSphere(out, bands, segments, radius);
}

void WriteSphereVertices(BumpVertex* out, int bands, int segments, float radius) {
    WriteSphere(out, bands, segments, radius);
}

void WriteRingVertices(RingVertex* out, int segments, float inner, float outer) {
    std::uint32_t n = 0;
    // Each step covers two segments and adds an inner and an outer point. For 8 segments k runs
    // from 0 to 4 at 90 degree steps, giving 10 vertices; the last pair repeats the first position
    // and closes the ring.
    for (int k = 0; k <= segments / 2; ++k) {
        const float angle = 360.0f * static_cast<float>(2 * k) / segments * kDegToRad;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        out[n++] = RingVertex{{inner * c, 0.0f, -inner * s}, {0.0f, 0.0f}};
        // u goes from 0 at the inner edge to 1 at the outer edge, so the texture is read as a
        // radial profile.
        out[n++] = RingVertex{{outer * c, 0.0f, -outer * s}, {1.0f, 0.0f}};
    }
}

template <typename Vertex, std::uint32_t kFvf>
bool SphereMeshOf<Vertex, kFvf>::Build(int bands, int segments, float radius) {
    // The old buffer goes first and the new sizes are stored with it, so Draw cannot combine an
    // old buffer with new counts.
    buffer_.reset();
    bands_ = bands;
    segments_ = segments;
    radius_ = radius;
    if (bands <= 0 || segments <= 0) {
        return false;
    }
    const std::uint32_t count = SphereVertexCount(bands, segments);
    std::uint8_t* data = nullptr;
    if (!CreateAndLock(count * sizeof(Vertex), kFvf, buffer_, &data)) {
        return false;
    }
    WriteSphere(reinterpret_cast<Vertex*>(data), bands, segments, radius);
    buffer_->Unlock();
    return true;
}

template <typename Vertex, std::uint32_t kFvf>
void SphereMeshOf<Vertex, kFvf>::Draw(Device& device, std::uint32_t fvfOrShader) const {
    // Also protects the count below: with zero bands, subtracting 2 would wrap around to a huge
    // number.
    if (buffer_ == nullptr) {
        return;
    }
    device.SetStreamSource(0, buffer_.get(), sizeof(Vertex));
    device.SetVertexShader(fvfOrShader);
    // A strip of n vertices makes n - 2 triangles, so 1640 vertices give 1638.
    device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, SphereVertexCount(bands_, segments_) - 2);
}

// The header declares these two as extern templates, so their member code must be instantiated
// here. Another vertex type needs its own line in both places.
template class SphereMeshOf<PlainVertex, Fvf::PlainVertex>;
template class SphereMeshOf<BumpVertex, Fvf::BumpVertex>;

bool RingMesh::Build(int segments, float innerRadius, float outerRadius) {
    buffer_.reset();
    segments_ = segments;
    // An odd count cannot be split into the two-segment steps of WriteRingVertices.
    if (segments <= 0 || segments % 2 != 0) {
        return false;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(segments) + 2;
    std::uint8_t* data = nullptr;
    if (!CreateAndLock(count * sizeof(RingVertex), Fvf::RingVertex, buffer_, &data)) {
        return false;
    }
    WriteRingVertices(reinterpret_cast<RingVertex*>(data), segments, innerRadius, outerRadius);
    buffer_->Unlock();
    return true;
}

void RingMesh::Draw(Device& device, std::uint32_t fvf) const {
    if (buffer_ == nullptr) {
        return;
    }
    device.SetStreamSource(0, buffer_.get(), sizeof(RingVertex));
    device.SetVertexShader(fvf);
    // The buffer holds segments + 2 vertices, so the triangle count equals the segment count.
    device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, static_cast<std::uint32_t>(segments_));
}
