/*
 * Answers what a device must know before it acts: what a state starts as, whether an argument is
 * acceptable, how many vertices a draw uses and which capabilities apply. The functions keep no
 * state, so they can be called in any order. PrimitiveVertexCount gives the 64-bit count that
 * DrawFitsBuffer can test against a buffer, and NewDeviceCaps combines the full capabilities with
 * the limits from CodePathCaps. The range checks are arranged so that large 32-bit arguments
 * cannot wrap around and pass.
 */
#include "platform/DeviceRules.h"

#include <algorithm>

std::uint32_t DefaultRenderState(RenderState state) {
    switch (state) {
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::Lighting:
        return 1;
    case RenderState::FillMode:
        return static_cast<std::uint32_t>(FillMode::Solid);
    case RenderState::SrcBlend:
        return static_cast<std::uint32_t>(Blend::One);
    case RenderState::DestBlend:
        return static_cast<std::uint32_t>(Blend::Zero);
    case RenderState::CullMode:
        return static_cast<std::uint32_t>(CullMode::CCW);
    case RenderState::ZFunc:
        return static_cast<std::uint32_t>(CompareFunc::LessEqual);
    // Covers ZBias and NormalizeNormals too. An unknown state also reads as 0 here, although
    // IsValidRenderState refuses it.
    default:
        return 0;
    }
}

// The stage is not range-checked: whatever is not 0 gets the defaults of a disabled stage.
std::uint32_t DefaultTextureStageState(std::uint32_t stage, TextureStageState state) {
    switch (state) {
    case TextureStageState::ColorOp:
        return static_cast<std::uint32_t>(stage == 0 ? TextureOp::Modulate : TextureOp::Disable);
    case TextureStageState::AlphaOp:
        return static_cast<std::uint32_t>(stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
    case TextureStageState::ColorArg1:
    case TextureStageState::AlphaArg1:
        return static_cast<std::uint32_t>(TextureArg::Texture);
    case TextureStageState::ColorArg2:
    case TextureStageState::AlphaArg2:
        return static_cast<std::uint32_t>(TextureArg::Current);
    case TextureStageState::MinFilter:
    case TextureStageState::MagFilter:
        return static_cast<std::uint32_t>(TextureFilter::Point);
    case TextureStageState::MipFilter:
        return static_cast<std::uint32_t>(TextureFilter::None);
    default:
        return 0;
    }
}

namespace {
bool InRange(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) {
    return v >= lo && v <= hi;
}
bool IsBool(std::uint32_t v) {
    return v <= 1;
}
// Compared one by one, so the result does not depend on the arguments having consecutive numbers.
bool IsArg(std::uint32_t v) {
    return v == static_cast<std::uint32_t>(TextureArg::Diffuse) ||
           v == static_cast<std::uint32_t>(TextureArg::Current) ||
           v == static_cast<std::uint32_t>(TextureArg::Texture) ||
           v == static_cast<std::uint32_t>(TextureArg::Specular);
}
} // namespace

bool IsValidRenderState(RenderState state, std::uint32_t value) {
    switch (state) {
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::AlphaBlendEnable:
    case RenderState::Lighting:
    case RenderState::NormalizeNormals:
        return IsBool(value);
    case RenderState::FillMode:
        // The literal bounds here and below follow the numbering of the enums, so a new enumerator
        // is refused until its range is widened. 0 is refused as well.
        return InRange(value, 1, 3);
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        return InRange(value, 1, 10);
    case RenderState::CullMode:
        return InRange(value, 1, 3);
    case RenderState::ZFunc:
        return InRange(value, 1, 8);
    case RenderState::ZBias:
        return value <= kMaxZBias;
    case RenderState::Ambient:
        // Every 32-bit value is accepted.
        return true;
    default:
        return false;
    }
}

bool IsValidTextureStageState(TextureStageState state, std::uint32_t value) {
    switch (state) {
    case TextureStageState::ColorOp:
    case TextureStageState::AlphaOp:
        return InRange(value, 1, 8);
    case TextureStageState::ColorArg1:
    case TextureStageState::ColorArg2:
    case TextureStageState::AlphaArg1:
    case TextureStageState::AlphaArg2:
        return IsArg(value);
    case TextureStageState::MinFilter:
    case TextureStageState::MagFilter:
    case TextureStageState::MipFilter:
        return value <= 2;
    default:
        return false;
    }
}

bool IsValidPrimitiveType(PrimitiveType type) {
    return InRange(static_cast<std::uint32_t>(type), 1, 6);
}

bool IsValidTransformState(TransformState state) {
    return static_cast<std::uint32_t>(state) <= 2;
}

bool IsValidTextureStage(std::uint32_t stage) {
    return stage < kMaxTextureStages;
}

bool IsValidLightIndex(std::uint32_t index) {
    return index < kMaxLights;
}

bool IsValidLight(std::uint32_t index, const Light& light) {
    return IsValidLightIndex(index) && InRange(static_cast<std::uint32_t>(light.type), 1, 3);
}

bool IsValidConstantRange(std::uint32_t reg, const void* data, std::uint32_t count,
                          std::uint32_t bankSize) {
    // The order matters: reg < bankSize must hold before the subtraction, which then cannot wrap
    // as reg + count could. In a bank of 96, register 95 takes a count of 1 but not 2; a count of
    // 0 passes.
    return data != nullptr && reg < bankSize && count <= bankSize - reg;
}

bool IsValidStreamSource(std::uint32_t stream, bool hasBuffer, std::uint32_t stride) {
    // Without a buffer the stride is ignored, so unbinding works with whatever stride is given.
    return stream == 0 && (!hasBuffer || InRange(stride, 1, kMaxStride));
}

bool IsValidClearFlags(std::uint32_t flags) {
    constexpr std::uint32_t known = ClearFlags::Target | ClearFlags::ZBuffer;
    // A single unknown bit refuses the whole call, even beside valid ones.
    return flags != 0 && (flags & ~known) == 0;
}

bool IsValidVertexBufferRequest(std::uint32_t length, std::uint32_t fvf) {
    return length != 0 && (fvf == 0 || FvfStride(fvf) != 0);
}

namespace {
bool IsColourFormat(Format format) {
    return format == Format::R8G8B8 || format == Format::A8R8G8B8 || format == Format::X8R8G8B8;
}
} // namespace

bool IsValidTextureRequest(std::uint32_t width, std::uint32_t height, Format format) {
    return IsColourFormat(format) && InRange(width, 1, kMaxTextureSide) &&
           InRange(height, 1, kMaxTextureSide);
}

bool IsValidImageSurface(std::uint32_t width, std::uint32_t height, Format format) {
    return IsColourFormat(format) && InRange(width, 1, kMaxSurfaceSide) &&
           InRange(height, 1, kMaxSurfaceSide);
}

bool IsValidLockRange(std::uint32_t offset, std::uint32_t size, std::uint32_t length) {
    // With 100 bytes, offset 60 accepts size 40 but not 41. Offset 100 passes only with size 0,
    // which leaves an empty range.
    return offset <= length && (size == 0 || size <= length - offset);
}

std::uint32_t FullChainLength(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    // Only the longer side counts, halved and rounded down: 300 x 20 goes 300, 150, 75, 37, 18, 9,
    // 4, 2, 1, which is 9 levels.
    for (std::uint32_t side = std::max(width, height); side > 1; side >>= 1) {
        ++levels;
    }
    return levels;
}

bool DrawFitsBuffer(std::uint64_t startVertex, std::uint64_t vertexCount, std::uint32_t stride,
                    std::uint32_t vertexSize, std::uint32_t length) {
    // Larger counts cannot be drawn by one call of any backend.
    constexpr std::uint64_t kMaxVertices = 0x7FFFFFFFu;
    // Refusing a count of 0 keeps the "- 1" below from wrapping, and the two upper limits keep the
    // 64-bit product from overflowing.
    if (vertexCount == 0 || vertexCount > kMaxVertices || startVertex > kMaxVertices ||
        vertexSize == 0) {
        return false;
    }
    // The last vertex needs only its own bytes, not a full stride: 3 vertices from 0 with stride
    // 32 and size 24 need 2 * 32 + 24 = 88 bytes, not 96.
    return (startVertex + vertexCount - 1) * stride + vertexSize <= length;
}

std::uint64_t PrimitiveVertexCount(PrimitiveType type, std::uint32_t count) {
    // Widened before the arithmetic, so that 3 * n cannot wrap for a large count.
    const std::uint64_t n = count;
    switch (type) {
    case PrimitiveType::PointList:
        return n;
    case PrimitiveType::LineList:
        return 2 * n;
    case PrimitiveType::LineStrip:
        // Each line or triangle after the first in a strip or fan adds one vertex: 4 triangles use
        // 6. A count of 0 still yields 1 here and 2 for triangles, so the result does not reveal
        // an empty draw.
        return n + 1;
    case PrimitiveType::TriangleList:
        return 3 * n;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return n + 2;
    default:
        return 0;
    }
}

Caps FullDeviceCaps() {
    Caps caps;
    caps.vertexShaderVersion = 0x0101;
    caps.pixelShaderVersion = 0x0101;
    caps.textureOpCaps = TextureOpCaps::DotProduct3;
    caps.textureCaps = TextureCaps::CubeMap;
    caps.maxSimultaneousTextures = kMaxTextureStages;
    caps.maxVertexShaderConst = kVertexShaderConstants;
    return caps;
}

Caps CodePathCaps(int codePath) {
    Caps caps = FullDeviceCaps();
    // The limits accumulate: path 2 loses pixel shaders, path 1 also vertex shaders, dot product
    // and cube maps. The texture and constant counts stay at their full values.
    if (codePath < 3) {
        caps.pixelShaderVersion = 0;
    }
    if (codePath < 2) {
        caps.vertexShaderVersion = 0;
        caps.textureOpCaps = 0;
        caps.textureCaps = 0;
    }
    return caps;
}

Caps NewDeviceCaps(int maxCodePath) {
    const Caps caps = FullDeviceCaps();
    // 0 must be caught here, because CodePathCaps would treat it like path 1.
    return maxCodePath != 0 ? LowerCaps(caps, CodePathCaps(maxCodePath)) : caps;
}

Caps LowerCaps(const Caps& caps, const Caps& limit) {
    Caps out;
    out.vertexShaderVersion = std::min(caps.vertexShaderVersion, limit.vertexShaderVersion);
    out.pixelShaderVersion = std::min(caps.pixelShaderVersion, limit.pixelShaderVersion);
    // Masks need an intersection, not a minimum: for 1 and 2 the minimum would keep bit 1, which
    // the other side lacks.
    out.textureOpCaps = caps.textureOpCaps & limit.textureOpCaps;
    out.textureCaps = caps.textureCaps & limit.textureCaps;
    out.maxSimultaneousTextures =
        std::min(caps.maxSimultaneousTextures, limit.maxSimultaneousTextures);
    out.maxVertexShaderConst = std::min(caps.maxVertexShaderConst, limit.maxVertexShaderConst);
    return out;
}
