#pragma once

// A device that draws nothing. It keeps every call with its arguments (device
// calls and calls on its buffers, textures and surfaces, in one ordered list)
// and passes it on to the same front end as every device (DeviceFront) over a
// backend that draws nothing (RecordingBackend), so states, rules and results
// are those of a real device. Lock gets real CPU memory so fill code can be
// checked; the capabilities are adjustable and chosen calls can be told to
// fail. For tests of call order, state restore and failure paths; it needs no
// GPU.
//
//   RecordingDevice device;
//   device.FailNth(FailPoint::CreateVertexBuffer, 2);   // the second one fails
//   ... code under test ...
//   EXPECT_EQ(device.CallTexts({DeviceCall::SetRenderState}),
//             (std::vector<std::string>{"SetRenderState(CullMode, CW)"}));
//   const RecordedBuffer& vb = device.VertexBuffers().at(0);  // bytes after Unlock

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/DeviceFront.h"
#include "platform/recording/RecordingBackend.h"
#include "platform/recording/RecordingLog.h"

class RecordingDevice final : public Device {
  public:
    // Capabilities of the full OpenGL device: vertex and pixel shader 1.1, dot3,
    // cube maps, 8 texture stages, 96 vertex shader constants. Display 800 x 600.
    RecordingDevice();
    ~RecordingDevice() override;

    // ---- set-up
    void SetCaps(const Caps& caps) { front_->SetCaps(caps); }
    static Caps FullCaps();
    // The full capabilities lowered so that the scene picks code path 1, 2 or 3.
    static Caps CodePathCaps(int codePath);
    void SetDisplayMode(const DisplayMode& mode) { backend_->SetDisplayMode(mode); }
    // The picture GetFrontBuffer copies: packed ARGB per pixel (x, y), y = 0 the top row.
    // Default: opaque black.
    void SetFrontBuffer(std::function<std::uint32_t(std::uint32_t x, std::uint32_t y)> pixel) {
        backend_->SetFrontBuffer(std::move(pixel));
    }
    // The n-th call of that kind from now on (1 = the next) fails with kFail and
    // creates or locks nothing; n = 0 cancels. FailAlways makes every such call fail.
    void FailNth(FailPoint point, std::uint32_t n) { log_.FailNth(point, n); }
    void FailAlways(FailPoint point) { log_.FailAlways(point); }

    // ---- the log
    const std::vector<CallRecord>& Calls() const { return log_.calls; }
    void ClearCalls() { log_.calls.clear(); }
    // Whether each draw's record keeps the vertex bytes it drew (off: a
    // kept copy allocates per draw, and frame tests count allocations).
    void KeepDrawnVertices(bool keep) { keepDrawnVertices_ = keep; }
    std::vector<std::string> CallTexts() const;
    std::vector<std::string> CallTexts(std::initializer_list<DeviceCall> only) const;
    std::vector<std::string> CallNames() const;
    std::size_t CountCalls(DeviceCall call) const;

    // ---- resources (indices in creation order; records stay after destruction)
    const std::deque<RecordedBuffer>& VertexBuffers() const { return log_.buffers; }
    const std::deque<RecordedTexture>& Textures() const { return log_.textures; }
    // Index of a live buffer or texture made by this device, -1 otherwise.
    int BufferIndex(const VertexBuffer* buffer) const;
    int TextureIndex(const Texture* texture) const;

    // ---- tracked state
    std::uint32_t RenderStateValue(RenderState state) const;
    std::uint32_t TextureStageStateValue(std::uint32_t stage, TextureStageState state) const;
    Texture* BoundTexture(std::uint32_t stage) const;
    const Matrix4& TransformValue(TransformState state) const;
    const Material& CurrentMaterial() const { return State().material; }
    const Light& LightValue(std::uint32_t index) const;
    bool LightEnabled(std::uint32_t index) const;
    std::uint32_t CurrentVertexShader() const { return State().vertexShader; }
    std::uint32_t CurrentPixelShader() const { return State().pixelShader; }
    VertexBuffer* StreamSource() const { return State().streamBuffer; }
    std::uint32_t StreamStride() const { return State().streamStride; }
    Vector4 VertexShaderConstant(std::uint32_t reg) const;
    Vector4 PixelShaderConstant(std::uint32_t reg) const;
    bool InScene() const { return front_->InScene(); }
    // Pipelines the draws made while preparing, and draws in frames whose
    // pipeline was not among them (a backend building pipelines up front
    // would have to build those inside a frame).
    std::size_t PreparedPipelines() const { return backend_->PreparedPipelines(); }
    std::uint32_t UnpreparedDraws() const { return backend_->UnpreparedDraws(); }
    bool VertexShaderExists(std::uint32_t handle) const {
        return front_->VertexShaderExists(handle);
    }
    bool PixelShaderExists(std::uint32_t handle) const { return front_->PixelShaderExists(handle); }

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
    bool Preparing() const { return front_->Preparing(); }

  private:
    const DeviceState& State() const { return front_->State(); }
    CallRecord& Log(DeviceCall call, std::initializer_list<std::uint32_t> args, int resource,
                    Result result) const {
        return log_.Add(call, args, resource, result);
    }

    mutable RecordingLog log_;
    bool keepDrawnVertices_ = false;
    std::shared_ptr<RecordingLink> link_;
    RecordingBackend* backend_; // owned by front_
    std::unique_ptr<DeviceFront> front_;
};
