#pragma once

// The Device the scene draws through, on any backend. It checks every call
// against the rules of DeviceRules.h, keeps the state (DeviceState), takes
// and puts back the prepare-mode snapshot, resolves each draw into a
// PipelineKey and hands the backend only valid, resolved work (see
// DeviceBackend.h). Set* calls cost no backend work: what changed is noted
// and handed over with the next draw.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Device.h"
#include "platform/DeviceBackend.h"
#include "platform/DeviceResources.h"
#include "platform/DeviceState.h"

class DeviceFront final : public Device, private ResourceOwner {
  public:
    // softwareVertexProcessing: vertex shaders run whatever the caps say.
    DeviceFront(std::unique_ptr<DeviceBackend> backend, const Caps& caps,
                bool softwareVertexProcessing = false);
    ~DeviceFront() override;
    DeviceFront(const DeviceFront&) = delete;
    DeviceFront& operator=(const DeviceFront&) = delete;

    DeviceBackend& Backend() const { return *backend_; }
    const DeviceState& State() const { return state_; }
    void SetCaps(const Caps& caps) { caps_ = caps; }
    bool Preparing() const { return saved_.has_value(); }
    bool InScene() const { return inScene_; }
    bool VertexShaderExists(std::uint32_t handle) const;
    bool PixelShaderExists(std::uint32_t handle) const;
    // The backend's own object behind a buffer or texture of this device; null otherwise.
    VertexBuffer* BackendOf(const VertexBuffer* buffer) const;
    Texture* BackendOf(const Texture* texture) const;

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
    Result BeginPrepare() override;
    Result EndPrepare() override;
    std::unique_ptr<GpuFrameTimer> MakeGpuFrameTimer() override {
        return backend_->MakeGpuFrameTimer();
    }
    DeviceIdentity Identity() const override { return backend_->Identity(); }

  private:
    struct VertexShaderRecord {
        std::uint32_t handle = 0;
        std::uint32_t vertexSize = 0; // bytes of one vertex the declaration reads
    };

    void Forget(const VertexBuffer* buffer) override;
    void Forget(const Texture* texture) override;
    std::uint32_t NewShaderHandle();
    const VertexShaderRecord* FindVertexShader(std::uint32_t handle) const;
    // After the state was replaced as a whole: every binding and key anew.
    void ResolveEverything();
    Result PrepareDraw();

    std::unique_ptr<DeviceBackend> backend_;
    std::shared_ptr<DeviceFrontLink> link_;
    Caps caps_;
    bool softwareVertexProcessing_;
    DeviceState state_ = DeviceState::Defaults();
    std::optional<DeviceState> saved_; // while preparing
    std::vector<VertexShaderRecord> vertexShaders_;
    std::vector<std::uint32_t> pixelShaders_;
    std::uint32_t nextShaderHandle_ = 1;
    std::uint32_t vertexSize_ = 0; // of the vertex shader or FVF code in use
    bool inScene_ = false;
    // The next draw, kept up to date as the state changes.
    DrawCall draw_;
};
