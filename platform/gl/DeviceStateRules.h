#pragma once

// The start values of the device states and the values each state accepts,
// shared by every Device implementation so they all start and refuse alike.

#include <cstdint>

#include "platform/Device.h"

inline constexpr std::uint32_t kMaxTextureStages = 8;
inline constexpr std::uint32_t kMaxLights = 8;
inline constexpr std::uint32_t kVertexShaderConstants = 96;
inline constexpr std::uint32_t kPixelShaderConstants = 8;
inline constexpr std::uint32_t kMaxZBias = 16;

// Direct3D's start values: depth test on with LESSEQUAL and writes, CCW culling,
// solid fill, lighting on, ambient 0, blending off with ONE/ZERO.
std::uint32_t DefaultRenderState(RenderState state);
// Stage 0 modulates texture and diffuse colour and selects texture alpha; the
// other stages are disabled. Filters are point sampling without mipmaps.
std::uint32_t DefaultTextureStageState(std::uint32_t stage, TextureStageState state);

bool IsValidRenderState(RenderState state, std::uint32_t value);
bool IsValidTextureStageState(TextureStageState state, std::uint32_t value);
bool IsValidPrimitiveType(PrimitiveType type);
bool IsValidTransformState(TransformState state);

// Vertices used by `count` primitives of `type`; 0 for an unknown type.
std::uint64_t PrimitiveVertexCount(PrimitiveType type, std::uint32_t count);

// The capabilities of the OpenGL device before any override.
Caps FullDeviceCaps();
// The full capabilities lowered so that the scene picks code path 1, 2 or 3.
Caps CodePathCaps(int codePath);
// Each field of `caps` lowered to at most the one of `limit` (bit masks intersected).
Caps LowerCaps(const Caps& caps, const Caps& limit);
