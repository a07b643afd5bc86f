#pragma once

// A device that draws nothing. It keeps every call with its arguments (device
// calls and calls on its buffers, textures and surfaces, in one ordered list),
// tracks the states so that the Get* calls answer as a real device would,
// gives real CPU memory to Lock so fill code can be checked, reports
// adjustable capabilities and can be told to fail chosen calls. For tests of
// call order, state restore and failure paths; it needs no GPU.
//
//   RecordingDevice device;
//   device.FailNth(FailPoint::CreateVertexBuffer, 2);   // the second one fails
//   ... code under test ...
//   EXPECT_EQ(device.CallTexts({DeviceCall::SetRenderState}),
//             (std::vector<std::string>{"SetRenderState(CullMode, CW)"}));
//   const RecordedBuffer& vb = device.VertexBuffers().at(0);  // bytes after Unlock

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Device.h"
#include "platform/DeviceRules.h"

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

class RecordingDevice final : public Device {
  public:
    // Capabilities of the full OpenGL device: vertex and pixel shader 1.1, dot3,
    // cube maps, 8 texture stages, 96 vertex shader constants. Display 800 x 600.
    RecordingDevice();
    ~RecordingDevice() override;

    // ---- set-up
    void SetCaps(const Caps& caps) { caps_ = caps; }
    static Caps FullCaps();
    // The full capabilities lowered so that the scene picks code path 1, 2 or 3.
    static Caps CodePathCaps(int codePath);
    void SetDisplayMode(const DisplayMode& mode) { displayMode_ = mode; }
    // The picture GetFrontBuffer copies: packed ARGB per pixel (x, y), y = 0 the top row.
    // Default: opaque black.
    void SetFrontBuffer(std::function<std::uint32_t(std::uint32_t x, std::uint32_t y)> pixel) {
        frontBuffer_ = std::move(pixel);
    }
    // The n-th call of that kind from now on (1 = the next) fails with kFail and
    // creates or locks nothing; n = 0 cancels. FailAlways makes every such call fail.
    void FailNth(FailPoint point, std::uint32_t n);
    void FailAlways(FailPoint point);

    // ---- the log
    const std::vector<CallRecord>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    std::vector<std::string> CallTexts() const;
    std::vector<std::string> CallTexts(std::initializer_list<DeviceCall> only) const;
    std::vector<std::string> CallNames() const;
    std::size_t CountCalls(DeviceCall call) const;

    // ---- resources (indices in creation order; records stay after destruction)
    const std::deque<RecordedBuffer>& VertexBuffers() const { return buffers_; }
    const std::deque<RecordedTexture>& Textures() const { return textures_; }
    // Index of a live buffer or texture made by this device, -1 otherwise.
    int BufferIndex(const VertexBuffer* buffer) const;
    int TextureIndex(const Texture* texture) const;

    // ---- tracked state
    std::uint32_t RenderStateValue(RenderState state) const;
    std::uint32_t TextureStageStateValue(std::uint32_t stage, TextureStageState state) const;
    Texture* BoundTexture(std::uint32_t stage) const;
    const Matrix4& TransformValue(TransformState state) const;
    const Material& CurrentMaterial() const { return material_; }
    const Light& LightValue(std::uint32_t index) const;
    bool LightEnabled(std::uint32_t index) const;
    std::uint32_t CurrentVertexShader() const { return vertexShader_; }
    std::uint32_t CurrentPixelShader() const { return pixelShader_; }
    VertexBuffer* StreamSource() const { return streamBuffer_; }
    std::uint32_t StreamStride() const { return streamStride_; }
    Vector4 VertexShaderConstant(std::uint32_t reg) const;
    Vector4 PixelShaderConstant(std::uint32_t reg) const;
    bool InScene() const { return inScene_; }
    bool VertexShaderExists(std::uint32_t handle) const;
    bool PixelShaderExists(std::uint32_t handle) const;

    // ---- Device
    Result GetDeviceCaps(Caps& caps) const override;
    Result GetDisplayMode(DisplayMode& mode) const override;
    Result CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                              Pool pool, std::unique_ptr<VertexBuffer>& out) override;
    Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                         std::uint32_t usage, Format format, Pool pool,
                         std::unique_ptr<Texture>& out) override;
    Result CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                              std::unique_ptr<Surface>& out) override;
    Result GetFrontBuffer(Surface* destination) override;
    Result CreateVertexShader(const std::uint32_t* declaration, const ShaderProgram& program,
                              std::uint32_t* handle, std::uint32_t usage) override;
    Result DeleteVertexShader(std::uint32_t handle) override;
    Result CreatePixelShader(const ShaderProgram& program, std::uint32_t* handle) override;
    Result DeletePixelShader(std::uint32_t handle) override;
    Result SetVertexShaderConstant(std::uint32_t reg, const void* data,
                                   std::uint32_t count) override;
    Result SetPixelShaderConstant(std::uint32_t reg, const void* data,
                                  std::uint32_t count) override;
    Result SetVertexShader(std::uint32_t fvfOrHandle) override;
    Result SetPixelShader(std::uint32_t handle) override;
    Result SetRenderState(RenderState state, std::uint32_t value) override;
    Result GetRenderState(RenderState state, std::uint32_t& value) const override;
    Result SetTextureStageState(std::uint32_t stage, TextureStageState state,
                                std::uint32_t value) override;
    Result SetTexture(std::uint32_t stage, Texture* texture) override;
    Result SetTransform(TransformState state, const Matrix4& matrix) override;
    Result GetTransform(TransformState state, Matrix4& matrix) const override;
    Result SetMaterial(const Material& material) override;
    Result SetLight(std::uint32_t index, const Light& light) override;
    Result LightEnable(std::uint32_t index, bool enable) override;
    Result SetStreamSource(std::uint32_t stream, VertexBuffer* buffer,
                           std::uint32_t stride) override;
    Result DrawPrimitive(PrimitiveType type, std::uint32_t startVertex,
                         std::uint32_t primitiveCount) override;
    Result Clear(std::uint32_t flags, std::uint32_t color, float z, std::uint32_t stencil) override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present() override;
    // Draws while preparing are logged and checked as any other.
    Result BeginPrepare() override;
    Result EndPrepare() override;
    bool Preparing() const { return saved_ != nullptr; }

    // Used by the device's own resources.
    struct Shared;
    CallRecord& Log(DeviceCall call, std::initializer_list<std::uint32_t> args, int resource,
                    Result result) const;
    bool InjectFailure(FailPoint point);

  private:
    // The tracked state, named once: EndPrepare puts it back.
    auto TrackedState() {
        return std::tie(renderStates_, stageStates_, textureSlots_, transforms_, material_, lights_,
                        lightEnabled_, vertexShader_, pixelShader_, streamBuffer_, streamStride_,
                        vsConstants_, psConstants_);
    }
    struct SavedState;

    std::shared_ptr<Shared> shared_;
    mutable std::vector<CallRecord> calls_;
    std::deque<RecordedBuffer> buffers_;
    std::deque<RecordedTexture> textures_;
    Caps caps_;
    DisplayMode displayMode_;
    std::function<std::uint32_t(std::uint32_t, std::uint32_t)> frontBuffer_;
    // Calls left before the injected failure (0 = none armed).
    std::array<std::uint32_t, static_cast<std::size_t>(FailPoint::Count)> failCountdown_{};
    std::array<bool, static_cast<std::size_t>(FailPoint::Count)> failAlways_{};

    std::array<std::uint32_t, static_cast<std::size_t>(RenderState::Count)> renderStates_{};
    std::array<std::array<std::uint32_t, static_cast<std::size_t>(TextureStageState::Count)>,
               kMaxTextureStages>
        stageStates_{};
    std::array<Texture*, 8> textureSlots_{};
    std::array<Matrix4, 3> transforms_;
    Material material_;
    std::array<Light, 8> lights_;
    std::array<bool, 8> lightEnabled_{};
    std::uint32_t vertexShader_ = 0;
    std::uint32_t pixelShader_ = 0;
    VertexBuffer* streamBuffer_ = nullptr;
    std::uint32_t streamStride_ = 0;
    std::array<Vector4, 96> vsConstants_{};
    std::array<Vector4, 8> psConstants_{};
    std::vector<std::uint32_t> vertexShaders_;     // live handles
    std::vector<std::uint32_t> vertexShaderSizes_; // bytes per vertex of each declaration
    std::vector<std::uint32_t> pixelShaders_;
    std::uint32_t nextShaderHandle_ = 1;
    bool inScene_ = false;
    std::unique_ptr<SavedState> saved_; // while preparing
};
