#pragma once

// The Direct3D-8-shaped device on OpenGL 3.3 core. Fixed-function drawing is
// emulated by generated GLSL programs, one per combination of the states that
// change the program (see FixedFunctionKey.h), cached after the first use.
// Other states are applied lazily at the next draw and only when changed, so a
// draw after warm-up costs a few GL calls and no allocation.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/Device.h"
#include "platform/DeviceRules.h"
#include "platform/gl/FixedFunctionKey.h"
#include "platform/gl/FrameTargets.h"
#include "platform/gl/GlObjects.h"
#include "platform/gl/PipelineState.h"
#include "platform/gl/ProgramCache.h"
#include "platform/gl/VertexLayout.h"

// Values of the fixed-function uniforms, derived from the device state.
struct FixedFunctionUniforms {
    Matrix4 worldView;
    Matrix4 worldViewProj;
    std::array<float, 9> normalMatrix{}; // column-major, as GL takes it
    std::array<float, 4> ambient{};
    std::array<float, 4> materialDiffuse{};
    std::array<float, 4> materialAmbient{};
    std::array<float, 4> materialEmissive{};
    std::array<float, 4> lightDiffuse{};
    std::array<float, 4> lightAmbient{};
    std::array<float, 3> lightPosition{};    // view space
    std::array<float, 3> lightDirection{};   // view space, toward the light
    std::array<float, 4> lightAttenuation{}; // constant, linear, quadratic, range
};

class GlVertexBuffer;
class GlTexture;
struct GlDeviceLink;

class GlDevice final : public Device {
  public:
    // Takes ownership of the context; the window stays the caller's.
    GlDevice(SDL_Window* window, SDL_GLContext context, std::uint32_t width, std::uint32_t height,
             Format backBufferFormat, Format depthFormat, bool softwareVertexProcessing,
             const Caps& caps);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // False when the GL objects of the frame could not be made.
    bool Initialise();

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
    // Defined with the timer in GlGpuFrameTimer.cpp.
    std::unique_ptr<GpuFrameTimer> MakeGpuFrameTimer() override;

    // Makes this device's context current (resources call it before GL work).
    void MakeCurrent() const;
    // Called by resources when they go away, so no binding outlives them.
    void ForgetVertexBuffer(const GlVertexBuffer* buffer);
    void ForgetTexture(const GlTexture* texture);
    // The currently bound GL objects change behind the cache's back.
    void InvalidateBufferBinding() { boundArrayBuffer_ = ~0u; }
    void InvalidateTextureBinding(std::uint32_t unit) {
        boundTextureNames_[unit] = ~0u;
        texturesDirty_ |= 1u << unit;
    }

    // Programs linked from source so far: grows only while new state
    // combinations appear. Programs taken from the binary cache are loads.
    std::uint32_t ProgramLinkCount() const { return programs_.LinkCount(); }
    std::uint32_t ProgramLoadCount() const { return programs_.LoadCount(); }
    // Time spent making programs (linked or loaded) so far.
    double ProgramBuildMilliseconds() const { return programs_.BuildMilliseconds(); }

  private:
    struct VertexShaderRecord {
        std::string glsl;
        GlShader shader;
        VertexLayout layout;
        std::uint32_t id = 0;
    };
    struct PixelShaderRecord {
        std::string glsl;
        GlShader shader;
        std::uint32_t id = 0;
    };
    // The Direct3D-side state, named once: EndPrepare puts it back.
    auto TrackedState() {
        return std::tie(renderStates_, stageStates_, textures_, transforms_, material_, lights_,
                        lightEnabled_, vertexShader_, pixelShader_, streamBuffer_, streamStride_,
                        vsConstants_, psConstants_, fvfLayout_);
    }
    struct SavedState;

    bool ResolveProgram();
    ProgramCache::Entry* ProgramFor(const ProgramKey& key);
    void PrepareLightVariants(const ProgramKey& key);
    void UploadUniforms();
    void ApplyPipelineState();
    void ApplyTextures();
    bool BindVertexInput(std::uint64_t firstVertex, std::uint64_t vertexCount);
    void UpdateDerivedTransforms();
    void UpdateDerivedLight();
    float DepthUnitsPerBias() const;
    void ApplySamplerFilters(std::uint32_t unit);

    SDL_Window* window_;
    SDL_GLContext context_;
    std::uint32_t width_;
    std::uint32_t height_;
    Format backBufferFormat_;
    Format depthFormat_;
    bool softwareVertexProcessing_;
    Caps caps_;
    // Shared with every resource made here; identifies them as ours.
    std::shared_ptr<GlDeviceLink> link_;

    FrameTargets frame_;
    ProgramCache programs_;
    GlVertexArray emptyVao_;
    GlTextureName whiteTexture_;
    std::array<GlSampler, kMaxTextureStages> samplers_;

    // ---- Direct3D-side state
    std::array<std::uint32_t, static_cast<std::size_t>(RenderState::Count)> renderStates_{};
    std::array<std::array<std::uint32_t, static_cast<std::size_t>(TextureStageState::Count)>,
               kMaxTextureStages>
        stageStates_{};
    std::array<GlTexture*, kMaxTextureStages> textures_{};
    std::array<Matrix4, 3> transforms_;
    Material material_;
    std::array<Light, kMaxLights> lights_;
    std::array<bool, kMaxLights> lightEnabled_{};
    std::uint32_t vertexShader_ = 0; // FVF code or handle
    std::uint32_t pixelShader_ = 0;
    GlVertexBuffer* streamBuffer_ = nullptr;
    std::uint32_t streamStride_ = 0;
    std::array<float, kVertexShaderConstants * 4> vsConstants_{};
    std::array<float, kPixelShaderConstants * 4> psConstants_{};
    std::unordered_map<std::uint32_t, VertexShaderRecord> vertexShaders_;
    std::unordered_map<std::uint32_t, PixelShaderRecord> pixelShaders_;
    std::uint32_t nextShaderHandle_ = 1;
    bool inScene_ = false;
    // Set between BeginPrepare and EndPrepare: the state to put back.
    std::unique_ptr<SavedState> saved_;

    // ---- derived values and what is out of date
    FixedFunctionUniforms uniforms_;
    // Versions of the uniform groups; a program re-uploads a group when its
    // copy of the version differs.
    std::uint32_t transformVersion_ = 1;
    std::uint32_t lightingVersion_ = 1;
    std::uint32_t vsConstVersion_ = 1;
    std::uint32_t psConstVersion_ = 1;
    bool transformsDirty_ = true;
    bool lightDirty_ = true;
    bool programDirty_ = true;
    bool pipelineDirty_ = true;
    std::uint32_t texturesDirty_ = 0; // one bit per unit
    VertexLayout fvfLayout_;
    ProgramCache::Entry* program_ = nullptr;

    // ---- what GL has now
    GLuint boundProgram_ = 0;
    GLuint boundVao_ = 0;
    GLuint boundArrayBuffer_ = 0;
    std::array<GLuint, kMaxTextureStages> boundTextureNames_{};
    PipelineState appliedPipeline_;
};
