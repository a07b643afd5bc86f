#pragma once

// The OpenGL 3.3 core backend of the device (see DeviceBackend.h). Fixed-
// function drawing is emulated by generated GLSL programs, one per
// ProgramKey, cached after the first use. A draw redoes only what its
// DrawCall says changed, so a draw after warm-up costs a few GL calls and no
// allocation.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/DeviceBackend.h"
#include "platform/FixedFunctionValues.h"
#include "platform/Presentation.h"
#include "platform/VertexLayout.h"
#include "platform/gl/FrameTargets.h"
#include "platform/gl/GlDeviceLink.h"
#include "platform/gl/GlObjects.h"
#include "platform/gl/PipelineState.h"
#include "platform/gl/ProgramCache.h"

// A sampler's minification and magnification filters (0: not known yet).
struct SamplerFilters {
    GLenum min = 0;
    GLenum mag = 0;
};

class GlDevice final : public DeviceBackend, private GlContextOwner {
  public:
    // Takes ownership of the context; the window stays the caller's.
    GlDevice(SDL_Window* window, SDL_GLContext context, std::uint32_t width, std::uint32_t height,
             Format backBufferFormat, Format depthFormat);
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // False when the GL objects of the frame could not be made.
    bool Initialise();

    DisplayMode Display() const override;
    Result CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                              Pool pool, std::unique_ptr<VertexBuffer>& out) override;
    Result CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                         std::uint32_t usage, Format format, Pool pool,
                         std::unique_ptr<Texture>& out) override;
    Result CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                              std::unique_ptr<Surface>& out) override;
    Result ReadFrontBuffer(Surface& destination) override;
    Result CreateVertexShader(std::uint32_t handle, const VertexDeclaration& declaration,
                              const ShaderProgram& program) override;
    Result CreatePixelShader(std::uint32_t handle, const ShaderProgram& program) override;
    void DeleteShader(std::uint32_t handle) override;
    Result PrepareDraw(const DrawCall& draw) override;
    Result Draw(const DrawCall& draw) override;
    Result Clear(std::uint32_t flags, std::uint32_t color, float z) override;
    Result Present() override;
    // Defined with the timer in GlGpuFrameTimer.cpp.
    std::unique_ptr<GpuFrameTimer> MakeGpuFrameTimer() override;
    DeviceIdentity Identity() const override;
    // How its frames are presented (shell/DevicePresentation asks).
    Presentation HowPresented() const;

    // Programs linked from source so far: grows only while new state
    // combinations appear. Programs taken from the binary cache are loads.
    std::uint32_t ProgramLinkCount() const { return programs_.LinkCount(); }
    std::uint32_t ProgramLoadCount() const { return programs_.LoadCount(); }
    // Time spent making programs (linked or loaded) so far.
    double ProgramBuildMilliseconds() const { return programs_.BuildMilliseconds(); }

  private:
    // Begins the frame at the window's drawable size on its first Clear or
    // draw; false when its targets could not be made.
    bool BeginFrame();
    struct VertexShaderRecord {
        std::string glsl;
        GlShader shader;
        VertexLayout layout;
    };
    struct PixelShaderRecord {
        std::string glsl;
        GlShader shader;
    };

    void MakeCurrent() const override;
    void BindArrayBuffer(GLuint name) override;
    void BindTextureForTransfer(GLuint name) override;
    // Binds `name` to `unit`, selecting the unit first when it is not active.
    void BindTexture(std::uint32_t unit, GLuint name);
    void ForgetVertexBuffer(const GlVertexBuffer* buffer) override;
    void ForgetTexture(const GlTexture* texture) override;
    void ForgetFrameTimer(const GlGpuFrameTimer* timer) override;

    // The layout of a vertex format (FVF code or shader handle); fvfLayout_
    // holds an FVF code's.
    const VertexLayout& LayoutOf(std::uint32_t vertexFormat);
    ProgramCache::Entry* ProgramFor(const ProgramKey& key);
    void UploadUniforms(const DeviceState& state);
    void ApplyTextures(const DrawCall& draw);
    void BindVertexInput(GlVertexBuffer& buffer, const VertexLayout& layout, std::uint32_t stride);
    void UpdateDerivedTransforms(const DeviceState& state);
    void UpdateDerivedLight(const DeviceState& state);
    float DepthUnitsPerBias() const;
    void ApplySamplerFilters(std::uint32_t unit, const DeviceState& state);

    SDL_Window* window_;
    SDL_GLContext context_;
    std::uint32_t width_;
    std::uint32_t height_;
    Format backBufferFormat_;
    Format depthFormat_;
    // Shared with every resource made here; identifies them as ours.
    std::shared_ptr<GlDeviceLink> link_;

    FrameTargets frame_;
    ProgramCache programs_;
    GlVertexArray emptyVao_;
    GlTextureName whiteTexture_;
    std::array<GlSampler, kMaxTextureStages> samplers_;
    std::array<SamplerFilters, kMaxTextureStages> samplerFilters_{};
    std::unordered_map<std::uint32_t, VertexShaderRecord> vertexShaders_;
    std::unordered_map<std::uint32_t, PixelShaderRecord> pixelShaders_;
    // The live timer made by MakeGpuFrameTimer (its owner is the caller).
    GlGpuFrameTimer* frameTimer_ = nullptr;

    // ---- derived values
    FixedFunctionUniforms uniforms_;
    // Versions of the uniform groups; a program re-uploads a group when its
    // copy of the version differs.
    std::uint32_t transformVersion_ = 1;
    std::uint32_t lightingVersion_ = 1;
    std::uint32_t vsConstVersion_ = 1;
    std::uint32_t psConstVersion_ = 1;
    VertexLayout fvfLayout_;
    const VertexLayout* layout_ = &fvfLayout_;
    ProgramCache::Entry* program_ = nullptr;

    // ---- what GL has now
    GLuint boundProgram_ = 0;
    GLuint boundVao_ = 0;
    GLuint boundArrayBuffer_ = 0;
    std::uint32_t activeTextureUnit_ = 0;
    std::array<GLuint, kMaxTextureStages> boundTextureNames_{};
    std::uint32_t texturesDirty_ = 0; // units whose binding GL lost behind our back
    // GL's initial clear values (nothing else sets them).
    std::uint32_t clearColor_ = 0x00000000u;
    float clearDepth_ = 1.0f;
    PipelineState appliedPipeline_;
    // The current frame has begun (its first Clear or draw) at the window's size.
    bool frameBegun_ = false;
};
