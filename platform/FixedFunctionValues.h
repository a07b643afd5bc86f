#pragma once

// The values of the fixed-function vertex stage's uniforms, derived from the
// device state the same way for every backend: transforms combined, the
// normal matrix, material and light 0 in view space.

#include <array>
#include <cstdint>

#include "math/Matrix.h"
#include "platform/DeviceState.h"

struct FixedFunctionUniforms {
    Matrix4 worldView;
    Matrix4 worldViewProj;
    std::array<float, 9> normalMatrix{}; // column-major, as GLSL's mat3
    std::array<float, 4> ambient{};
    std::array<float, 4> materialDiffuse{};
    std::array<float, 4> materialAmbient{};
    std::array<float, 4> materialEmissive{};
    std::array<float, 4> lightDiffuse{};
    std::array<float, 4> lightAmbient{};
    std::array<float, 3> lightPosition{};    // view space
    std::array<float, 3> lightDirection{};   // view space, toward the light
    std::array<float, 4> lightAttenuation{}; // constant, linear, quadratic, range
};

// worldView, worldViewProj and normalMatrix.
void DeriveTransforms(const DeviceState& state, FixedFunctionUniforms& out);
// The ambient colour, the material and light 0.
void DeriveLighting(const DeviceState& state, FixedFunctionUniforms& out);

// A packed ARGB colour as r, g, b, a in [0, 1].
std::array<float, 4> UnpackArgb(std::uint32_t argb);
