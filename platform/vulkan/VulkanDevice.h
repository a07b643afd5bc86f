#pragma once

// The Vulkan backend of the device (see DeviceBackend.h), rendering offscreen
// into VulkanFrames, which also show them in a window when given one. Pipelines are made by
// PrepareDraw while the scene is built; the cull mode is dynamic state where the device allows,
// because frames cull with modes their keys were not prepared with. A draw whose pipeline was still
// never made builds it then and is counted (PipelinesBuiltInFrames). Each draw pushes its
// descriptors (uniform blocks in the frame's stream ring, textures) only when they changed.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/DeviceBackend.h"
#include "platform/FixedFunctionValues.h"
#include "platform/Presentation.h"
#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanFrames.h"
#include "platform/vulkan/VulkanMemory.h"
#include "platform/vulkan/VulkanPipelineCache.h"
#include "platform/vulkan/VulkanPipelines.h"
#include "platform/vulkan/VulkanResources.h"

class VulkanDevice final : public DeviceBackend {
  public:
    // `pipelineCacheFile`: where the driver's pipeline cache is kept between
    // runs; `spirvCacheDirectory`: where the shaders' SPIR-V is (empty: not kept).
    VulkanDevice(std::unique_ptr<VulkanContext> context, std::uint32_t width, std::uint32_t height,
                 Format depthFormat, std::filesystem::path pipelineCacheFile,
                 std::filesystem::path spirvCacheDirectory);
    ~VulkanDevice() override;
    VulkanDevice(const VulkanDevice&) = delete;
    VulkanDevice& operator=(const VulkanDevice&) = delete;

    // False when the frames, pipeline layout or samplers could not be made.
    bool Initialise();
    // Shows the frames in `window` (its surface made by the context) from now
    // on; VK_SUCCESS or why the swapchain could not be made.
    VkResult ShowIn(SDL_Window* window, bool presentAtOnce) {
        return frames_->ShowIn(window, presentAtOnce);
    }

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
    DeviceIdentity Identity() const override;
    // How its frames are presented (shell/DevicePresentation asks).
    Presentation HowPresented() const;
    // Null when the graphics queue writes no timestamps.
    std::unique_ptr<GpuFrameTimer> MakeGpuFrameTimer() override;

    const VulkanContext& Context() const { return *context_; }
    VulkanFrames& Frames() { return *frames_; }
    // Null when the frames are only read back.
    const VulkanSwapchain* Swapchain() const { return frames_->Swapchain(); }
    // Pipelines made so far, and those of them a frame had to make.
    std::uint32_t PipelineBuildCount() const { return pipelines_->BuildCount(); }
    std::uint32_t PipelinesBuiltInFrames() const { return pipelinesBuiltInFrames_; }
    // Shader modules made from cached SPIR-V, and from GLSL compiled now.
    std::uint32_t SpirvLoadCount() const { return pipelines_->SpirvLoadCount(); }
    std::uint32_t SpirvCompileCount() const { return pipelines_->SpirvCompileCount(); }
    // Draws skipped because the frame's stream ring was full.
    std::uint32_t StreamOverflows() const { return streamOverflows_; }
    // The pipeline cache came from its file (a warm start).
    bool PipelineCacheLoaded() const { return pipelineCache_->Loaded(); }

  private:
    bool CreateSamplers();
    bool CreateWhiteTexture();
    VkSampler SamplerFor(const DeviceState& state, std::uint32_t stage) const;
    bool BindPipeline(VkCommandBuffer commands, const DrawCall& draw);
    // Streams the uniform blocks whose values differ from the ones streamed
    // last (all of them in a new frame) and adds their bindings to `bindings`.
    bool StreamUniforms(const DrawCall& draw, bool newFrame, std::uint32_t& bindings);
    // Writes the descriptors of the bindings set in `bindings` (bit n = binding n).
    void PushDescriptors(VkCommandBuffer commands, const DrawCall& draw, std::uint32_t bindings);

    std::unique_ptr<VulkanContext> context_;
    std::uint32_t width_;
    std::uint32_t height_;
    Format depthFormat_;
    std::filesystem::path pipelineCacheFile_;
    std::filesystem::path spirvCacheDirectory_;
    std::unique_ptr<VulkanPipelineCache> pipelineCache_;
    std::unique_ptr<VulkanFrames> frames_;
    std::unique_ptr<VulkanPipelines> pipelines_;
    std::shared_ptr<VulkanResourceLink> link_;
    std::array<VkSampler, 27> samplers_{}; // by min, mag and mip filter
    std::unique_ptr<VulkanTexture> white_;

    // ---- what the current frame's command buffer has now
    std::uint64_t frameSerial_ = 0;
    PipelineKey boundKey_;
    VkPipeline boundPipeline_ = VK_NULL_HANDLE;
    static constexpr VkCullModeFlags kNoCull = ~VkCullModeFlags(0); // none set yet
    VkCullModeFlags boundCull_ = kNoCull;
    VkBuffer boundBuffer_ = VK_NULL_HANDLE;
    VkDeviceSize boundOffset_ = 0;
    // Offsets of the uniform blocks in the frame's stream.
    VkDeviceSize fixedOffset_ = 0;
    VkDeviceSize vsConstOffset_ = 0;
    VkDeviceSize psConstOffset_ = 0;
    FixedFunctionUniforms uniforms_;
    // The values at those offsets.
    FixedFunctionUniforms streamedUniforms_;
    std::array<float, kVertexShaderConstants * 4> streamedVsConstants_{};
    std::array<float, kPixelShaderConstants * 4> streamedPsConstants_{};
    std::uint32_t pipelinesBuiltInFrames_ = 0;
    std::uint32_t streamOverflows_ = 0;
};
