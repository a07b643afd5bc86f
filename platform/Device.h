#pragma once

// The graphics device the scene draws through: the operations, states and
// records of a Direct3D-8-shaped fixed-function device with programmable
// vertex and pixel shader slots. DeviceFront (platform/DeviceFront.h)
// implements it over a backend (OpenGL 3.3 core in platform/gl, one that
// draws nothing in platform/recording); RecordingDevice also logs every call.
//
// Results: negative = failure (callers test only the sign where it matters).
// Every resource returned through a std::unique_ptr is owned by the caller and
// must be destroyed before the device.

#include <cstdint>
#include <memory>

#include "math/Matrix.h"
#include "math/Vector.h"
#include "platform/DeviceIdentity.h"
#include "platform/GpuFrameTimer.h"

using Result = std::int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kFail = -1;
inline constexpr Result kInvalidCall = -2;
inline constexpr Result kOutOfMemory = -3;
inline constexpr bool Failed(Result r) {
    return r < 0;
}
inline constexpr bool Succeeded(Result r) {
    return r >= 0;
}

// ---------------------------------------------------------------- enums

enum class RenderState : std::uint32_t {
    ZEnable,          // bool
    FillMode,         // FillMode
    ZWriteEnable,     // bool
    SrcBlend,         // Blend
    DestBlend,        // Blend
    CullMode,         // CullMode
    ZFunc,            // CompareFunc
    AlphaBlendEnable, // bool
    ZBias,            // 0..16, larger draws nearer
    Lighting,         // bool
    Ambient,          // packed ARGB colour
    NormalizeNormals, // bool
    Count
};

enum class FillMode : std::uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
enum class CullMode : std::uint32_t { None = 1, CW = 2, CCW = 3 };

enum class Blend : std::uint32_t {
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
};

enum class CompareFunc : std::uint32_t {
    Never = 1,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class TextureStageState : std::uint32_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    MinFilter,
    MagFilter,
    MipFilter,
    Count
};

enum class TextureOp : std::uint32_t {
    Disable = 1,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2X,
    Modulate4X,
    Add,
    DotProduct3,
};

// Texture-stage arguments. CURRENT at stage 0 is the iterated diffuse colour.
enum class TextureArg : std::uint32_t { Diffuse = 0, Current = 1, Texture = 2, Specular = 4 };

enum class TextureFilter : std::uint32_t { None = 0, Point = 1, Linear = 2 };

enum class PrimitiveType : std::uint32_t {
    PointList = 1,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan,
};

enum class TransformState : std::uint32_t { World, View, Projection };

enum class LightType : std::uint32_t { Point = 1, Spot = 2, Directional = 3 };

// Numeric values of these codes are part of the scene's contract.
enum class Format : std::uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    D24X8 = 77,
    D16 = 80,
};

enum class Pool : std::uint32_t { Default = 0, Managed = 1, SystemMem = 2 };

namespace Usage {
inline constexpr std::uint32_t WriteOnly = 0x8;
inline constexpr std::uint32_t SoftwareProcessing = 0x10;
inline constexpr std::uint32_t Dynamic = 0x200;
} // namespace Usage

// Flexible vertex format bits.
namespace Fvf {
inline constexpr std::uint32_t Xyz = 0x002;
inline constexpr std::uint32_t Normal = 0x010;
inline constexpr std::uint32_t Diffuse = 0x040;
inline constexpr std::uint32_t Specular = 0x080;
inline constexpr std::uint32_t TexCountShift = 8;
inline constexpr std::uint32_t TexCountMask = 0xF00;
inline constexpr std::uint32_t Tex1 = 0x100;
inline constexpr std::uint32_t Tex3 = 0x300;
// Size code of texture coordinate set `set`: 0 = 2 floats, 1 = 3, 2 = 4, 3 = 1.
constexpr std::uint32_t TexCoordSize3(std::uint32_t set) {
    return 1u << (set * 2 + 16);
}
constexpr std::uint32_t TexCoordSize4(std::uint32_t set) {
    return 2u << (set * 2 + 16);
}
constexpr std::uint32_t TexCoordSize1(std::uint32_t set) {
    return 3u << (set * 2 + 16);
}

inline constexpr std::uint32_t PlainVertex = Xyz | Normal | Tex1;                    // 0x112
inline constexpr std::uint32_t BumpVertex = Xyz | Normal | Tex3 | TexCoordSize3(1) | // 0x140312
                                            TexCoordSize3(2);
inline constexpr std::uint32_t RingVertex = Xyz | Tex1;                      // 0x102
inline constexpr std::uint32_t ColoredTexturedVertex = Xyz | Diffuse | Tex1; // 0x142
inline constexpr std::uint32_t ColoredVertex = Xyz | Diffuse;                // 0x042
} // namespace Fvf

// Byte size of one vertex of an FVF code; 0 for a code the device cannot draw.
std::uint32_t FvfStride(std::uint32_t fvf);

// Vertex shader handles are odd; FVF codes are always even, so one 32-bit
// value passed to SetVertexShader names either.
inline constexpr bool IsShaderHandle(std::uint32_t value) {
    return (value & 1u) != 0;
}

namespace ClearFlags {
inline constexpr std::uint32_t Target = 0x1;
inline constexpr std::uint32_t ZBuffer = 0x2;
inline constexpr std::uint32_t Stencil = 0x4;
} // namespace ClearFlags

namespace LockFlags {
inline constexpr std::uint32_t ReadOnly = 0x10;
inline constexpr std::uint32_t Discard = 0x2000;
inline constexpr std::uint32_t NoOverwrite = 0x1000;
} // namespace LockFlags

// Capability bits used by the scene.
namespace TextureOpCaps {
inline constexpr std::uint32_t DotProduct3 = 0x00800000;
} // namespace TextureOpCaps
namespace TextureCaps {
inline constexpr std::uint32_t CubeMap = 0x00000800;
} // namespace TextureCaps

// ---------------------------------------------------------------- records

struct ColorValue {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct Light {
    LightType type = LightType::Point;
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    Vector3 position;
    Vector3 direction;
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0.0f;
};

struct Caps {
    // Shader versions as (major << 8) | minor.
    std::uint32_t vertexShaderVersion = 0;
    std::uint32_t pixelShaderVersion = 0;
    std::uint32_t textureOpCaps = 0;
    std::uint32_t textureCaps = 0;
    std::uint32_t maxSimultaneousTextures = 0;
    std::uint32_t maxVertexShaderConst = 0;

    std::uint32_t VertexShaderMajor() const { return vertexShaderVersion >> 8; }
    std::uint32_t PixelShaderMajor() const { return pixelShaderVersion >> 8; }
    std::uint32_t PixelShaderMinor() const { return pixelShaderVersion & 0xFF; }
};

struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Format format = Format::Unknown;
};

struct LockedRect {
    std::int32_t pitch = 0; // bytes from one row to the next
    void* bits = nullptr;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A 4x4 packed ARGB colour helper: each channel = trunc(value * 255).
std::uint32_t PackArgb(float r, float g, float b, float a);

// ---------------------------------------------------------------- resources

class VertexBuffer {
  public:
    virtual ~VertexBuffer() = default;
    // size 0 locks from offset to the end. The pointer stays valid until Unlock.
    virtual Result Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                        std::uint32_t flags) = 0;
    virtual Result Unlock() = 0;
    virtual std::uint32_t Length() const = 0;
    virtual std::uint32_t FvfCode() const = 0;
};

// Texture levels are stored top row first: texture coordinate v = 0 is row 0.
class Texture {
  public:
    virtual ~Texture() = default;
    virtual std::uint32_t LevelCount() const = 0;
    virtual Result GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const = 0;
    // Pixels of a locked level are 4 bytes each in memory order B, G, R, A
    // (for R8G8B8 the fourth byte is ignored and reads as opaque).
    virtual Result LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) = 0;
    virtual Result UnlockRect(std::uint32_t level) = 0;
};

// A system-memory picture, used to read back the last presented frame.
class Surface {
  public:
    virtual ~Surface() = default;
    virtual Result GetDesc(SurfaceDesc& desc) const = 0;
    virtual Result LockRect(LockedRect& rect, std::uint32_t flags) = 0;
    virtual Result UnlockRect() = 0;
};

struct ShaderProgram; // shader/ShaderProgram.h: an assembled program

// ---------------------------------------------------------------- device

class Device {
  public:
    virtual ~Device() = default;

    virtual Result GetDeviceCaps(Caps& caps) const = 0;
    virtual Result GetDisplayMode(DisplayMode& mode) const = 0;

    // Resources.
    virtual Result CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                      Pool pool, std::unique_ptr<VertexBuffer>& out) = 0;
    // levels 0 = the full chain down to 1x1.
    virtual Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                 std::uint32_t usage, Format format, Pool pool,
                                 std::unique_ptr<Texture>& out) = 0;
    virtual Result CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                                      std::unique_ptr<Surface>& out) = 0;
    // Copies the last presented frame into a surface of CreateImageSurface.
    virtual Result GetFrontBuffer(Surface* destination) = 0;

    // Shaders. declaration: tokens ending with 0xFFFFFFFF (see platform/VertexDeclaration.h).
    // Handles are odd and never 0.
    virtual Result CreateVertexShader(const std::uint32_t* declaration,
                                      const ShaderProgram& program, std::uint32_t* handle,
                                      std::uint32_t usage) = 0;
    virtual Result DeleteVertexShader(std::uint32_t handle) = 0;
    virtual Result CreatePixelShader(const ShaderProgram& program, std::uint32_t* handle) = 0;
    virtual Result DeletePixelShader(std::uint32_t handle) = 0;
    virtual Result SetVertexShaderConstant(std::uint32_t reg, const void* data,
                                           std::uint32_t count) = 0;
    virtual Result SetPixelShaderConstant(std::uint32_t reg, const void* data,
                                          std::uint32_t count) = 0;
    // An FVF code (even) or a vertex shader handle (odd).
    virtual Result SetVertexShader(std::uint32_t fvfOrHandle) = 0;
    // 0 = no pixel shader (the texture stages apply).
    virtual Result SetPixelShader(std::uint32_t handle) = 0;

    // States.
    virtual Result SetRenderState(RenderState state, std::uint32_t value) = 0;
    virtual Result GetRenderState(RenderState state, std::uint32_t& value) const = 0;
    virtual Result SetTextureStageState(std::uint32_t stage, TextureStageState state,
                                        std::uint32_t value) = 0;
    virtual Result SetTexture(std::uint32_t stage, Texture* texture) = 0;
    virtual Result SetTransform(TransformState state, const Matrix4& matrix) = 0;
    virtual Result GetTransform(TransformState state, Matrix4& matrix) const = 0;
    virtual Result SetMaterial(const Material& material) = 0;
    virtual Result SetLight(std::uint32_t index, const Light& light) = 0;
    virtual Result LightEnable(std::uint32_t index, bool enable) = 0;

    // Drawing.
    virtual Result SetStreamSource(std::uint32_t stream, VertexBuffer* buffer,
                                   std::uint32_t stride) = 0;
    virtual Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                                 std::uint32_t primitiveCount) = 0;

    // Frame.
    virtual Result Clear(std::uint32_t flags, std::uint32_t color, float z,
                         std::uint32_t stencil) = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    virtual Result Present() = 0;

    // Preparing: between BeginPrepare and EndPrepare a draw checks its
    // arguments and makes what it will need (the GPU program for the states in
    // force) but draws nothing, and EndPrepare puts every state back as
    // BeginPrepare found it. The scene prepares each draw it can make while it
    // is built, so that no frame has to build a program. Not nested; every
    // resource bound while preparing outlives EndPrepare.
    virtual Result BeginPrepare() = 0;
    virtual Result EndPrepare() = 0;

    // A timer of each frame's GPU time (platform/GpuFrameTimer.h), or none
    // when the backend or its driver cannot time the GPU.
    virtual std::unique_ptr<GpuFrameTimer> MakeGpuFrameTimer() { return nullptr; }

    // The API, device and driver this device draws with (all unknown when it
    // draws with none).
    virtual DeviceIdentity Identity() const { return {}; }
};

// Convenience overloads for typed state values.
inline Result SetState(Device& d, RenderState s, bool v) {
    return d.SetRenderState(s, v ? 1u : 0u);
}
template <typename E> inline Result SetState(Device& d, RenderState s, E v) {
    return d.SetRenderState(s, static_cast<std::uint32_t>(v));
}
template <typename E>
inline Result SetStage(Device& d, std::uint32_t stage, TextureStageState s, E v) {
    return d.SetTextureStageState(stage, s, static_cast<std::uint32_t>(v));
}
