/*
 * Turns the device state into the numbers the fixed-function vertex stage reads. Transforms and
 * lighting are derived separately and write disjoint fields of the same output, so either can be
 * refreshed without the other and in any order. Both work with row vectors, where the translation
 * sits in row 3 and the matrix applied first stands on the left.
 */
#include "platform/FixedFunctionValues.h"

#include <cmath>
#include <cstddef>

namespace {
std::size_t Index(RenderState s) {
    return static_cast<std::size_t>(s);
}

// GL's mat3 (column-major) that maps a column normal as the row-vector normal
// transform (inverse transpose of the upper 3x3) maps a row normal: that is
// the plain inverse of the upper 3x3, stored column by column.
std::array<float, 9> NormalMatrix(const Matrix4& m) {
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    // These are cofactors already transposed, so cRC divided by the determinant is entry (R, C) of
    // the inverse.
    const float c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
    const float c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
    const float c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
    const float det = a * c00 + b * c10 + c * c20;
    // A singular matrix gives all zeros rather than infinities. A scale of (2, 1, 1) has c00 = 1
    // and det = 2, so its first entry is 0.5.
    const float inv = std::fabs(det) > 1e-30f ? 1.0f / det : 0.0f;
    // inverse[r][c] = cRC * inv; column-major storage puts inverse[r][c] at 3c + r.
    return {c00 * inv, c10 * inv, c20 * inv, c01 * inv, c11 * inv,
            c21 * inv, c02 * inv, c12 * inv, c22 * inv};
}

std::array<float, 4> Rgba(const ColorValue& c) {
    return {c.r, c.g, c.b, c.a};
}

} // namespace

// Alpha is the top byte but comes out last: 0xFF336699 gives 0.2, 0.4, 0.6, 1.0.
std::array<float, 4> UnpackArgb(std::uint32_t argb) {
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f,
            static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}

void DeriveTransforms(const DeviceState& state, FixedFunctionUniforms& out) {
    const Matrix4& world = state.Transform(TransformState::World);
    const Matrix4& view = state.Transform(TransformState::View);
    const Matrix4& projection = state.Transform(TransformState::Projection);
    // worldView must come first, as both following results are built from it.
    out.worldView = world * view;
    out.worldViewProj = out.worldView * projection;
    out.normalMatrix = NormalMatrix(out.worldView);
}

void DeriveLighting(const DeviceState& state, FixedFunctionUniforms& out) {
    // Neither the light's type nor lightEnabled is looked at; position and direction are both
    // filled in, and the shader key decides which is used.
    const Light& light = state.lights[0];
    const Matrix4& v = state.Transform(TransformState::View);
    out.ambient = UnpackArgb(state.renderStates[Index(RenderState::Ambient)]);
    out.materialDiffuse = Rgba(state.material.diffuse);
    out.materialAmbient = Rgba(state.material.ambient);
    out.materialEmissive = Rgba(state.material.emissive);
    out.lightDiffuse = Rgba(light.diffuse);
    out.lightAmbient = Rgba(light.ambient);
    const Vector3& p = light.position;
    // The light is placed in the world, so only the view applies, including its translation.
    out.lightPosition = {p.x * v.m[0][0] + p.y * v.m[1][0] + p.z * v.m[2][0] + v.m[3][0],
                         p.x * v.m[0][1] + p.y * v.m[1][1] + p.z * v.m[2][1] + v.m[3][1],
                         p.x * v.m[0][2] + p.y * v.m[1][2] + p.z * v.m[2][2] + v.m[3][2]};
    // A direction takes no translation, so row 3 is left out.
    const Vector3& d = light.direction;
    float dx = d.x * v.m[0][0] + d.y * v.m[1][0] + d.z * v.m[2][0];
    float dy = d.x * v.m[0][1] + d.y * v.m[1][1] + d.z * v.m[2][1];
    float dz = d.x * v.m[0][2] + d.y * v.m[1][2] + d.z * v.m[2][2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The minus turns the way the light travels into the way toward it: (0, 0, 2) under an
    // identity view gives (0, 0, -1). A zero direction stays zero.
    const float inv = length > 0.0f ? -1.0f / length : 0.0f;
    out.lightDirection = {dx * inv, dy * inv, dz * inv};
    out.lightAttenuation = {light.attenuation0, light.attenuation1, light.attenuation2,
                            light.range};
}
