#pragma once

// The start values of the device states, the values each state accepts and
// the arguments each call accepts: one rule per function, called by every
// Device implementation so they all start and refuse alike.

#include <cstdint>

#include "platform/Device.h"

inline constexpr std::uint32_t kMaxTextureStages = 8;
inline constexpr std::uint32_t kMaxLights = 8;
inline constexpr std::uint32_t kVertexShaderConstants = 96;
inline constexpr std::uint32_t kPixelShaderConstants = 8;
inline constexpr std::uint32_t kMaxZBias = 16;
inline constexpr std::uint32_t kMaxStride = 2048;
inline constexpr std::uint32_t kMaxTextureSide = 8192;
inline constexpr std::uint32_t kMaxSurfaceSide = 16384;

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

bool IsValidTextureStage(std::uint32_t stage);
bool IsValidLightIndex(std::uint32_t index);
bool IsValidLight(std::uint32_t index, const Light& light);
// `count` registers from `reg` inside a bank of `bankSize`, with data to read.
bool IsValidConstantRange(std::uint32_t reg, const void* data, std::uint32_t count,
                          std::uint32_t bankSize);
// Only stream 0 exists; a buffer needs a stride of 1 .. kMaxStride bytes.
bool IsValidStreamSource(std::uint32_t stream, bool hasBuffer, std::uint32_t stride);
// Target and/or depth; there is no stencil buffer.
bool IsValidClearFlags(std::uint32_t flags);
// A buffer of `length` bytes whose FVF code is 0 (none) or drawable.
bool IsValidVertexBufferRequest(std::uint32_t length, std::uint32_t fvf);
// 1 .. kMaxTextureSide a side in one of the colour formats.
bool IsValidTextureRequest(std::uint32_t width, std::uint32_t height, Format format);
// 1 .. kMaxSurfaceSide a side in one of the colour formats.
bool IsValidImageSurface(std::uint32_t width, std::uint32_t height, Format format);
// A lock of `size` bytes (0 = to the end) from `offset` inside `length` bytes.
bool IsValidLockRange(std::uint32_t offset, std::uint32_t size, std::uint32_t length);
// Levels of the full mipmap chain of a width x height texture, down to 1 x 1.
std::uint32_t FullChainLength(std::uint32_t width, std::uint32_t height);
// Whether `vertexCount` vertices from `startVertex`, `stride` bytes apart and
// `vertexSize` bytes each, lie inside a buffer of `length` bytes.
bool DrawFitsBuffer(std::uint64_t startVertex, std::uint64_t vertexCount, std::uint32_t stride,
                    std::uint32_t vertexSize, std::uint32_t length);

// Vertices used by `count` primitives of `type`; 0 for an unknown type.
std::uint64_t PrimitiveVertexCount(PrimitiveType type, std::uint32_t count);

// The capabilities of a device offering every code path.
Caps FullDeviceCaps();
// The full capabilities lowered so that the scene picks code path 1, 2 or 3.
Caps CodePathCaps(int codePath);
// Each field of `caps` lowered to at most the one of `limit` (bit masks intersected).
Caps LowerCaps(const Caps& caps, const Caps& limit);
// The capabilities a backend's factory gives a new device that offers code
// paths 1 to `maxCodePath` (1, 2 or 3); 0: all it has.
Caps NewDeviceCaps(int maxCodePath);
