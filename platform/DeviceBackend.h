#pragma once

// The half of a device that talks to a graphics API. DeviceFront, the Device
// the scene draws through, checks every call against the rules, keeps the
// state and the prepare-mode snapshot, and resolves each draw into one
// PipelineKey; a backend receives only work that is already valid:
//
//   resources   make buffers, textures and surfaces (their Lock/Unlock are
//               the uploads) and vertex / pixel shaders under handles the
//               front end chose;
//   draws       PrepareDraw while the scene is built (make whatever the key
//               names: programs, pipelines), Draw in a frame;
//   frame       Clear, Present, ReadFrontBuffer and the display size.
//
// A backend keeps no copy of the device state: a draw carries it.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/Device.h"
#include "platform/DeviceRules.h"
#include "platform/DeviceState.h"
#include "platform/PipelineKey.h"
#include "platform/VertexDeclaration.h"

// What changed since the last draw this backend drew, so that it redoes only
// that work. After construction and after preparing, everything has changed.
namespace DrawChange {
inline constexpr std::uint32_t Program = 1u << 0;      // key.program
inline constexpr std::uint32_t Raster = 1u << 1;       // key.raster
inline constexpr std::uint32_t VertexFormat = 1u << 2; // key.vertexFormat
inline constexpr std::uint32_t Transforms = 1u << 3;   // world, view or projection
inline constexpr std::uint32_t Lighting = 1u << 4;     // material, light 0, ambient or the view
inline constexpr std::uint32_t VsConstants = 1u << 5;
inline constexpr std::uint32_t PsConstants = 1u << 6;
inline constexpr std::uint32_t All = (1u << 7) - 1;
} // namespace DrawChange

struct DrawCall {
    const DeviceState* state = nullptr;
    PipelineKey key;
    std::uint32_t changes = DrawChange::All;
    std::uint32_t changedTextures = (1u << kMaxTextureStages) - 1; // one bit per stage
    std::uint32_t changedSamplers = (1u << kMaxTextureStages) - 1; // filters, one bit per stage
    // This backend's own objects (made by its Create* calls), or null.
    VertexBuffer* buffer = nullptr;
    std::array<Texture*, kMaxTextureStages> textures{};
    std::uint32_t startVertex = 0;
    std::uint32_t vertexCount = 0;
};

class DeviceBackend {
  public:
    virtual ~DeviceBackend() = default;

    virtual DisplayMode Display() const = 0;

    // Arguments are checked; `levels` is the actual level count.
    virtual Result CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                      Pool pool, std::unique_ptr<VertexBuffer>& out) = 0;
    virtual Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                 std::uint32_t usage, Format format, Pool pool,
                                 std::unique_ptr<Texture>& out) = 0;
    virtual Result CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                                      std::unique_ptr<Surface>& out) = 0;
    // Copies the last presented frame into a surface this backend's
    // CreateImageSurface made, unlocked and of the display's size.
    virtual Result ReadFrontBuffer(Surface& destination) = 0;

    // `handle` is odd and new; the declaration is parsed and the caps allow it.
    virtual Result CreateVertexShader(std::uint32_t handle, const VertexDeclaration& declaration,
                                      const ShaderProgram& program) = 0;
    virtual Result CreatePixelShader(std::uint32_t handle, const ShaderProgram& program) = 0;
    // The handle exists; the front end no longer uses it.
    virtual void DeleteShader(std::uint32_t handle) = 0;

    // Makes what `draw.key` needs and draws nothing. The front end calls it
    // for every draw the scene prepares, so a backend that builds whole
    // pipelines up front sees every key before the first frame.
    virtual Result PrepareDraw(const DrawCall& draw) = 0;
    virtual Result Draw(const DrawCall& draw) = 0;
    // Flags are Target and/or ZBuffer; depth is written whatever ZWriteEnable says.
    virtual Result Clear(std::uint32_t flags, std::uint32_t color, float z) = 0;
    virtual Result Present() = 0;
    // A timer of each frame's GPU time, or none when the driver cannot time it.
    virtual std::unique_ptr<GpuFrameTimer> MakeGpuFrameTimer() { return nullptr; }
    virtual DeviceIdentity Identity() const { return {}; }
};
