/*
 * Scatters squares and points over a sphere and keeps them in two vertex buffers that are written
 * once and then only drawn. Initialise fills the squares before the points, and both take their
 * values from the one shared random sequence. The number of squares and the order of the draws
 * therefore decide where every point lands. Draw submits both buffers and needs a successful
 * Initialise before it.
 */
#include "effects/StarField.h"

#include <cmath>

#include "effects/ColoredTexturedVertex.h"
#include "effects/RandomUnit.h"
#include "platform/RenderPresets.h"
#include "shell/Globals.h"

namespace {

constexpr std::uint32_t kStride = sizeof(ColoredTexturedVertex);

// A random direction: elevation about x (-90..90 degrees), then azimuth about
// y (0..360 degrees), two draws in that order.
struct SkyTurn {
    // Keeping the sines and cosines lets one random turn be applied to several vectors, so a
    // square's corner and edges rotate together.
    float cosE, sinE, cosA, sinA;

    static SkyTurn Draw() {
        // A draw of 0.75 gives 45 degrees. The angle is spread evenly, not the area, so stars lie
        // closer together towards the poles on the y axis.
        const float elevation = (RandomUnit() - 0.5f) * 180.0f * kDegToRad;
        const float azimuth = static_cast<float>(RandomInt()) * 360.0f / 32767.0f * kDegToRad;
        return {std::cos(elevation), std::sin(elevation), std::cos(azimuth), std::sin(azimuth)};
    }

    // Example: (0, 0, -98) goes to (0, 98, 0) at elevation 90 whatever the azimuth, and to (-98,
    // 0, 0) at elevation 0 and azimuth 90.
    Vector3 Apply(const Vector3& v) const {
        const float y = v.y * cosE - v.z * sinE;
        const float z = v.y * sinE + v.z * cosE;
        return {v.x * cosA + z * sinA, y, z * cosA - v.x * sinA};
    }
};

Result CreateStaticBuffer(std::uint32_t vertexCount, std::unique_ptr<VertexBuffer>& out) {
    Device* device = CurrentDevice();
    if (device == nullptr) {
        return kFail;
    }
    const Result result = device->CreateVertexBuffer(
        vertexCount * kStride, Usage::WriteOnly, Fvf::ColoredTexturedVertex, Pool::Default, out);
    if (Failed(result)) {
        out.reset();
    }
    return result;
}

// Takes a reference, so the buffer must exist; Initialise calls the fill methods only once
// creation has succeeded. The caller unlocks.
ColoredTexturedVertex* LockAll(VertexBuffer& buffer) {
    std::uint8_t* data = nullptr;
    if (Failed(buffer.Lock(0, 0, &data, 0)) || data == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<ColoredTexturedVertex*>(data);
}

} // namespace

StarField::~StarField() = default;

bool StarField::Initialise(int quadCount, float radius, float sizeFactor, int pointCount) {
    quads_.reset();
    points_.reset();
    // Checked before the casts to unsigned below, where -1 would become a huge count. The old
    // buffers are already gone, so Draw then does nothing.
    if (quadCount < 0 || pointCount < 0) {
        return false;
    }
    quadCount_ = quadCount;
    radius_ = radius;
    pointCount_ = pointCount;
    if (Failed(CreateStaticBuffer(static_cast<std::uint32_t>(quadCount_) * 6, quads_)) ||
        !FillQuads(sizeFactor)) {
        return false;
    }
    return Succeeded(CreateStaticBuffer(static_cast<std::uint32_t>(pointCount_), points_)) &&
           FillPoints();
}

bool StarField::FillQuads(float sizeFactor) {
    ColoredTexturedVertex* v = LockAll(*quads_);
    if (v == nullptr) {
        return false;
    }
    for (int q = 0; q < quadCount_; ++q) {
        const float s = (0.3f + 0.7f * RandomUnit()) * sizeFactor;
        // Green is drawn before red and blue. The named value fixes that place in the sequence,
        // and moving it would change the sky.
        const float g = RandomUnit();
        const float red = 0.7f + 0.3f * RandomUnit();
        const float green = 0.7f + 0.3f * g;
        const float blue = 0.7f + 0.3f * RandomUnit();
        const SkyTurn turn = SkyTurn::Draw();
        // The square is tangent to the sphere with its first corner on it.
        const Vector3 corner = turn.Apply({0.0f, 0.0f, -radius_});
        // Only the corner carries the radius. The edges are turned as plain directions, so they
        // keep length s and stay at right angles.
        const Vector3 edgeC = turn.Apply({s, 0.0f, 0.0f});
        const Vector3 edgeB = turn.Apply({0.0f, s, 0.0f});
        WriteQuad(v + 6 * q, corner, edgeC, edgeB, PackArgb(red, green, blue, 1.0f));
    }
    quads_->Unlock();
    return true;
}

bool StarField::FillPoints() {
    ColoredTexturedVertex* v = LockAll(*points_);
    if (v == nullptr) {
        return false;
    }
    for (int i = 0; i < pointCount_; ++i) {
        // Five draws per point: two for the direction, then green, blue and red. The order differs
        // from that of the squares.
        const SkyTurn turn = SkyTurn::Draw();
        const float gp = RandomUnit();
        const float bp = RandomUnit();
        const float rp = RandomUnit();
        const std::uint32_t color =
            PackArgb(0.5f + 0.5f * rp, 0.5f + 0.5f * gp, 0.5f + 0.5f * bp, 1.0f);
        SetVertex(v[i], turn.Apply({0.0f, 0.0f, -radius_}), color, 0.0f, 0.0f);
    }
    points_->Unlock();
    return true;
}

void StarField::Draw(Device& device, std::uint32_t fvf) const {
    // Covers a call before Initialise and one after it failed to create a buffer.
    if (quads_ == nullptr || points_ == nullptr) {
        return;
    }
    // Additive: the squares carry the texture bound by the caller, the
    // points their colour alone.
    StateScope states(device);
    states.Set(preset::kAdditiveBlend);
    states.SetStage(0, preset::kModulateTexture);
    device.SetStreamSource(0, quads_.get(), kStride);
    device.SetVertexShader(fvf);
    device.DrawPrimitive(PrimitiveType::TriangleList, 0,
                         2u * static_cast<std::uint32_t>(quadCount_));
    states.RestStage(0);
    device.SetStreamSource(0, points_.get(), kStride);
    device.SetVertexShader(fvf);
    device.DrawPrimitive(PrimitiveType::PointList, 0, static_cast<std::uint32_t>(pointCount_));
}
