#pragma once

// A draw's pipeline as one value: the states that decide its GPU program
// (ProgramKey), its fixed raster state (RasterKey) and its vertex input. The
// front end resolves it from the tracked state; a backend builds what the key
// names (a GL program, a Vulkan pipeline) and keeps it. Everything else
// (transforms, colours, light values, constants) is uniform data.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/DeviceRules.h"

struct DeviceState;

// Fixed-function vertex stage, packed into 32 bits.
struct FixedVertexKey {
    bool hasNormal = false;
    bool hasDiffuse = false;
    bool hasSpecular = false;
    std::uint32_t texCoordSets = 0; // 0..8
    bool lighting = false;
    // Light 0 as the vertex stage sees it: 0 off, 1 directional, 2 point.
    std::uint32_t light = 0;
    bool normalizeNormals = false;

    std::uint32_t Pack() const;
    static FixedVertexKey Unpack(std::uint32_t packed);
};

// One texture stage's operations and arguments, 4 bits each.
struct StageKey {
    std::uint32_t colorOp = 0;
    std::uint32_t colorArg1 = 0;
    std::uint32_t colorArg2 = 0;
    std::uint32_t alphaOp = 0;
    std::uint32_t alphaArg1 = 0;
    std::uint32_t alphaArg2 = 0;

    std::uint32_t Pack() const;
    static StageKey Unpack(std::uint32_t packed);
};

struct ProgramKey {
    std::uint32_t vertexShader = 0; // 0 = fixed-function vertex stage
    std::uint32_t fixedVertex = 0;  // FixedVertexKey::Pack() when vertexShader is 0
    std::uint32_t pixelShader = 0;  // 0 = texture stages
    std::uint32_t stageCount = 0;   // stages in use before the first disabled colour op
    std::array<std::uint32_t, kMaxTextureStages> stages{}; // StageKey::Pack(), unused = 0

    bool operator==(const ProgramKey& other) const = default;
};

// The texture-stage part of a key, all that a fixed-function fragment stage
// depends on (the rest zero).
ProgramKey StagesOnly(const ProgramKey& key);

struct ProgramKeyHash {
    std::size_t operator()(const ProgramKey& key) const;
};

// The render states a fixed raster stage needs, packed: depth test, depth
// write, depth compare, blending and its factors, culling, fill mode, ZBIAS.
struct RasterKey {
    bool depthTest = true;
    bool depthWrite = true;
    CompareFunc depthFunc = CompareFunc::LessEqual;
    bool blend = false;
    Blend srcBlend = Blend::One;
    Blend destBlend = Blend::Zero;
    CullMode cull = CullMode::CCW;
    FillMode fill = FillMode::Solid;
    std::uint32_t zBias = 0; // 0..kMaxZBias, larger draws nearer

    std::uint32_t Pack() const;
    static RasterKey Unpack(std::uint32_t packed);
};

struct PipelineKey {
    ProgramKey program;
    std::uint32_t raster = 0;       // RasterKey::Pack()
    std::uint32_t vertexFormat = 0; // FVF code (even) or vertex shader handle (odd)
    std::uint32_t stride = 0;       // bytes between vertices on stream 0
    PrimitiveType primitive = PrimitiveType::TriangleList;

    bool operator==(const PipelineKey& other) const = default;
};

struct PipelineKeyHash {
    std::size_t operator()(const PipelineKey& key) const;
};

// The program a draw in `state` needs; `state.vertexShader` is not 0.
ProgramKey ProgramKeyFor(const DeviceState& state);
std::uint32_t RasterKeyFor(const DeviceState& state);
