/*
 * Turns the tracked device state into small integer keys, so that draws needing the same program
 * or raster state compare equal and can share what was built for them. ProgramKeyFor leaves the
 * parts that a shader replaces at zero; RasterKeyFor packs the raster states on their own. Each
 * Pack has an Unpack with the same shifts and masks, and the two must change together. The hashes
 * serve lookups by the finished keys.
 */
#include "platform/PipelineKey.h"

#include "platform/DeviceState.h"

// Bits 0 to 2 hold the vertex flags, 3 to 6 the texture set count, 7 lighting, 8 and 9 the light
// kind and 10 normalisation. A normal, two sets and a lit directional light give 1 + 16 + 128 +
// 256 = 0x191.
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

// Six fields of four bits, lowest first: colour operation 4 with arguments 2 and 1 gives 0x124.
// The masks keep an oversized value from spilling into its neighbour.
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
    // Slots past the count are zero in keys from ProgramKeyFor, so they add nothing; the second
    // bound keeps too large a count from reading past the array.
    for (std::uint32_t i = 0; i < key.stageCount && i < key.stages.size(); ++i) {
        mix(key.stages[i]);
    }
    return static_cast<std::size_t>(h);
}

std::size_t PipelineKeyHash::operator()(const PipelineKey& key) const {
    std::size_t h = ProgramKeyHash()(key.program);
    for (std::uint32_t v :
         {key.raster, key.vertexFormat, key.stride, static_cast<std::uint32_t>(key.primitive)}) {
        h = (h ^ v) * 1099511628211ull;
    }
    return h;
}

// Depth compare starts at bit 2, the blend switch is bit 6, the factors start at 7 and 11, culling
// at 15, fill at 17 and the bias at 19, 24 bits in all. A bias of 3 adds 0x180000.
std::uint32_t RasterKey::Pack() const {
    return (depthTest ? 1u : 0u) | (depthWrite ? 2u : 0u) |
           ((static_cast<std::uint32_t>(depthFunc) & 0xFu) << 2) | (blend ? 0x40u : 0u) |
           ((static_cast<std::uint32_t>(srcBlend) & 0xFu) << 7) |
           ((static_cast<std::uint32_t>(destBlend) & 0xFu) << 11) |
           ((static_cast<std::uint32_t>(cull) & 3u) << 15) |
           ((static_cast<std::uint32_t>(fill) & 3u) << 17) | ((zBias & 0x1Fu) << 19);
}

RasterKey RasterKey::Unpack(std::uint32_t packed) {
    RasterKey key;
    key.depthTest = (packed & 1u) != 0;
    key.depthWrite = (packed & 2u) != 0;
    key.depthFunc = static_cast<CompareFunc>((packed >> 2) & 0xFu);
    key.blend = (packed & 0x40u) != 0;
    key.srcBlend = static_cast<Blend>((packed >> 7) & 0xFu);
    key.destBlend = static_cast<Blend>((packed >> 11) & 0xFu);
    key.cull = static_cast<CullMode>((packed >> 15) & 3u);
    key.fill = static_cast<FillMode>((packed >> 17) & 3u);
    key.zBias = (packed >> 19) & 0x1Fu;
    return key;
}

ProgramKey ProgramKeyFor(const DeviceState& state) {
    ProgramKey key;
    if (IsShaderHandle(state.vertexShader)) {
        key.vertexShader = state.vertexShader;
    } else {
        const std::uint32_t fvf = state.vertexShader;
        FixedVertexKey v;
        v.hasNormal = (fvf & Fvf::Normal) != 0;
        v.hasDiffuse = (fvf & Fvf::Diffuse) != 0;
        v.hasSpecular = (fvf & Fvf::Specular) != 0;
        v.texCoordSets = (fvf & Fvf::TexCountMask) >> Fvf::TexCountShift;
        v.lighting = state.Render(RenderState::Lighting) != 0;
        // Light and normalisation are read only with lighting on, so unlit draws share a key
        // whatever those states hold.
        if (v.lighting) {
            if (state.lightEnabled[0]) {
                v.light = state.lights[0].type == LightType::Directional ? 1 : 2;
            }
            v.normalizeNormals = state.Render(RenderState::NormalizeNormals) != 0;
        }
        key.fixedVertex = v.Pack();
    }
    // A pixel shader replaces the stages, so their count and slots stay zero and leftover stage
    // states cannot split the key.
    if (state.pixelShader != 0) {
        key.pixelShader = state.pixelShader;
        return key;
    }
    // A disabled colour operation ends the cascade.
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        if (state.Stage(stage, TextureStageState::ColorOp) ==
            static_cast<std::uint32_t>(TextureOp::Disable)) {
            break;
        }
        StageKey k;
        k.colorOp = state.Stage(stage, TextureStageState::ColorOp);
        k.colorArg1 = state.Stage(stage, TextureStageState::ColorArg1);
        k.colorArg2 = state.Stage(stage, TextureStageState::ColorArg2);
        k.alphaOp = state.Stage(stage, TextureStageState::AlphaOp);
        k.alphaArg1 = state.Stage(stage, TextureStageState::AlphaArg1);
        k.alphaArg2 = state.Stage(stage, TextureStageState::AlphaArg2);
        key.stages[stage] = k.Pack();
        // With stage 0 modulating and stage 1 disabled the count is 1, and a later stage stays
        // zero even if it is set up.
        key.stageCount = stage + 1;
    }
    return key;
}

std::uint32_t RasterKeyFor(const DeviceState& state) {
    RasterKey key;
    key.depthTest = state.Render(RenderState::ZEnable) != 0;
    key.depthWrite = state.Render(RenderState::ZWriteEnable) != 0;
    key.depthFunc = static_cast<CompareFunc>(state.Render(RenderState::ZFunc));
    key.blend = state.Render(RenderState::AlphaBlendEnable) != 0;
    key.srcBlend = static_cast<Blend>(state.Render(RenderState::SrcBlend));
    key.destBlend = static_cast<Blend>(state.Render(RenderState::DestBlend));
    key.cull = static_cast<CullMode>(state.Render(RenderState::CullMode));
    key.fill = static_cast<FillMode>(state.Render(RenderState::FillMode));
    key.zBias = state.Render(RenderState::ZBias);
    return key.Pack();
}

// Dropping the shader and vertex fields makes keys that differ only there equal, so one fragment
// stage can serve them.
ProgramKey StagesOnly(const ProgramKey& key) {
    ProgramKey stages;
    stages.stageCount = key.stageCount;
    stages.stages = key.stages;
    return stages;
}
