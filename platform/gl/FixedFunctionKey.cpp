/*
 * Packs the fixed-function vertex state and each texture stage into 32-bit words, unpacks them
 * again, and hashes the program key built from such words. Pack and Unpack must agree on the
 * position of each field, so a shift changed in one needs the same change in the other.
 */
#include "platform/gl/FixedFunctionKey.h"

// Bits 0 to 2 hold the vertex flags, 3 to 6 the texture set count, 7 lighting, 8 and 9 the light,
// 10 normalizing. Normal, diffuse, two sets, lighting and light 1 give 1 + 2 + 16 + 128 + 256 =
// 0x193.
std::uint32_t FixedVertexKey::Pack() const {
    return (hasNormal ? 1u : 0u) | (hasDiffuse ? 2u : 0u) | (hasSpecular ? 4u : 0u) |
           ((texCoordSets & 0xFu) << 3) | (lighting ? 0x80u : 0u) | ((light & 3u) << 8) |
           (normalizeNormals ? 0x400u : 0u);
}

FixedVertexKey FixedVertexKey::Unpack(std::uint32_t packed) {
    FixedVertexKey key;
    key.hasNormal = (packed & 1u) != 0;
    key.hasDiffuse = (packed & 2u) != 0;
    key.hasSpecular = (packed & 4u) != 0;
    key.texCoordSets = (packed >> 3) & 0xFu;
    key.lighting = (packed & 0x80u) != 0;
    key.light = (packed >> 8) & 3u;
    key.normalizeNormals = (packed & 0x400u) != 0;
    return key;
}

std::uint32_t StageKey::Pack() const {
    return (colorOp & 0xFu) | ((colorArg1 & 0xFu) << 4) | ((colorArg2 & 0xFu) << 8) |
           ((alphaOp & 0xFu) << 12) | ((alphaArg1 & 0xFu) << 16) | ((alphaArg2 & 0xFu) << 20);
}

StageKey StageKey::Unpack(std::uint32_t packed) {
    StageKey key;
    key.colorOp = packed & 0xFu;
    key.colorArg1 = (packed >> 4) & 0xFu;
    key.colorArg2 = (packed >> 8) & 0xFu;
    key.alphaOp = (packed >> 12) & 0xFu;
    key.alphaArg1 = (packed >> 16) & 0xFu;
    key.alphaArg2 = (packed >> 20) & 0xFu;
    return key;
}

std::size_t ProgramKeyHash::operator()(const ProgramKey& key) const {
    // FNV-1a over the words.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint32_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(key.vertexShader);
    mix(key.fixedVertex);
    mix(key.pixelShader);
    mix(key.stageCount);
    // Slots past stageCount are not hashed, but equality compares the whole array, so they must
    // stay 0 for equal programs to match.
    for (std::uint32_t i = 0; i < key.stageCount && i < key.stages.size(); ++i) {
        mix(key.stages[i]);
    }
    return static_cast<std::size_t>(h);
}
