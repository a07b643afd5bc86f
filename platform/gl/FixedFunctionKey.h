#pragma once

// The states that decide which GLSL program a draw needs. Everything else
// (transforms, colours, light values, constants) travels in uniforms.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/DeviceRules.h"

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

struct ProgramKeyHash {
    std::size_t operator()(const ProgramKey& key) const;
};
