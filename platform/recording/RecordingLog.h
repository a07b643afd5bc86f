#pragma once

// The recording device's memory: every call in order with its arguments and
// result, the bytes written into its buffers and textures, and the failures
// a test asked for. Shared by the device, its backend and its resources.

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Device.h"

enum class DeviceCall : std::uint8_t {
    GetDeviceCaps,
    GetDisplayMode,
    CreateVertexBuffer,
    CreateTexture,
    CreateImageSurface,
    GetFrontBuffer,
    CreateVertexShader,
    DeleteVertexShader,
    CreatePixelShader,
    DeletePixelShader,
    SetVertexShaderConstant,
    SetPixelShaderConstant,
    SetVertexShader,
    SetPixelShader,
    SetRenderState,
    GetRenderState,
    SetTextureStageState,
    SetTexture,
    SetTransform,
    GetTransform,
    SetMaterial,
    SetLight,
    LightEnable,
    SetStreamSource,
    DrawPrimitive,
    Clear,
    BeginScene,
    EndScene,
    Present,
    BeginPrepare,
    EndPrepare,
    // Calls on resources made by the device.
    VertexBufferLock,
    VertexBufferUnlock,
    TextureGetLevelDesc,
    TextureLockRect,
    TextureUnlockRect,
    SurfaceGetDesc,
    SurfaceLockRect,
    SurfaceUnlockRect,
    Count
};

// "SetRenderState", "VertexBufferLock", ...
const char* DeviceCallName(DeviceCall call);

// One recorded call. Integer arguments are in `args`, in this order:
//   CreateVertexBuffer   length, usage, fvf, pool          resource = new buffer
//   CreateTexture        width, height, levels, usage, format, pool   resource = new texture
//   CreateImageSurface   width, height, format
//   GetFrontBuffer       -                                 object = surface
//   CreateVertexShader   handle made, usage                declaration = tokens
//   DeleteVertexShader / CreatePixelShader / DeletePixelShader   handle
//   SetVertexShaderConstant / SetPixelShaderConstant  register, count   constants = values
//   SetVertexShader      FVF code or handle;  SetPixelShader  handle
//   SetRenderState       state, value;  GetRenderState  state, value answered
//   SetTextureStageState stage, state, value
//   SetTexture           stage                            object, resource = texture or -1
//   SetTransform / GetTransform   state                   matrix
//   SetMaterial          -                                material
//   SetLight             index                            light
//   LightEnable          index, enable
//   SetStreamSource      stream, stride                   object, resource = buffer or -1
//   DrawPrimitive        type, start vertex, primitive count, vertex shader in use
//                                                         resource = buffer on stream 0
//                                                         vertices = the bytes it drew
//   Clear                flags, colour, stencil           z
//   VertexBufferLock     offset, size, flags              resource = the buffer
//   VertexBufferUnlock   -                                resource = the buffer
//   TextureGetLevelDesc / TextureLockRect / TextureUnlockRect  level, flags  resource = texture
//   SurfaceLockRect      flags
struct CallRecord {
    DeviceCall call = DeviceCall::Count;
    std::array<std::uint32_t, 6> args{};
    float z = 0.0f;
    const void* object = nullptr;
    int resource = -1; // index into VertexBuffers() or Textures()
    Matrix4 matrix;
    Light light;
    Material material;
    std::vector<float> constants;
    std::vector<std::uint32_t> declaration;
    // A draw's vertices as stream 0 held them at the call: buffers rewritten
    // between draws (dynamic ones) keep only their last contents.
    std::vector<std::uint8_t> vertices;
    Result result = kOk;

    const char* Name() const { return DeviceCallName(call); }
    // The call as readable text, e.g. "SetRenderState(CullMode, CW)",
    // "SetTextureStageState(0, ColorOp, Modulate)", "DrawPrimitive(TriangleStrip, 0, 38)",
    // "SetTexture(0, texture#2)", "SetTexture(1, null)", "VertexBufferLock(buffer#0, 0, 0, 0x0)".
    std::string Text() const;
};

struct RecordedBuffer {
    std::uint32_t length = 0;
    std::uint32_t usage = 0;
    std::uint32_t fvf = 0;
    Pool pool = Pool::Default;
    std::vector<std::uint8_t> data; // the bytes written through Lock (zero-filled at creation)
    std::uint32_t lockCount = 0;
    std::uint32_t unlockCount = 0;
    bool alive = true; // false once the owner destroyed the buffer
};

struct RecordedTexture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levels = 0; // actual level count (a request of 0 gives the full chain)
    std::uint32_t usage = 0;
    Format format = Format::Unknown;
    Pool pool = Pool::Default;
    // Per level: width x height pixels of 4 bytes B, G, R, A, rows top first.
    std::vector<std::vector<std::uint8_t>> levelData;
    bool alive = true;
};

enum class FailPoint : std::uint8_t {
    CreateVertexBuffer,
    VertexBufferLock,
    CreateTexture,
    TextureLockRect,
    CreateVertexShader,
    CreatePixelShader,
    CreateImageSurface,
    GetFrontBuffer,
    SurfaceLockRect,
    Count
};

class RecordingLog {
  public:
    CallRecord& Add(DeviceCall call, std::initializer_list<std::uint32_t> args, int resource,
                    Result result);
    // True when the armed failure of `point` is due (see RecordingDevice::FailNth).
    bool InjectFailure(FailPoint point);
    void FailNth(FailPoint point, std::uint32_t n);
    void FailAlways(FailPoint point);

    std::vector<CallRecord> calls;
    std::deque<RecordedBuffer> buffers;
    std::deque<RecordedTexture> textures;

  private:
    // Calls left before the injected failure (0 = none armed).
    std::array<std::uint32_t, static_cast<std::size_t>(FailPoint::Count)> failCountdown_{};
    std::array<bool, static_cast<std::size_t>(FailPoint::Count)> failAlways_{};
};

// Held by the recording resources; `log` is null once the device is gone.
struct RecordingLink {
    RecordingLog* log = nullptr;
};
