#pragma once

// Graphics pipelines by PipelineKey, and what they are made of: the shader
// modules (generated fixed-function stages by sub-key, translated shaders by
// handle) and the one pipeline layout every pipeline shares, a push
// descriptor set with the uniform blocks and the texture stages at the
// bindings of shader/GlslInterface.h.

#include <vulkan/vulkan.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/PipelineKey.h"
#include "platform/VertexLayout.h"
#include "platform/vulkan/SpirvCache.h"
#include "platform/vulkan/SpirvCompiler.h"

class VulkanContext;
class VulkanFrames;

// Vulkan's cull mode for Direct3D's, which names the winding removed as the
// viewer sees it; the picture is not flipped, so the viewer's
// counter-clockwise is Vulkan's (front face counter-clockwise).
VkCullModeFlags CullModeFlags(CullMode cull);

class VulkanPipelines {
  public:
    // Pipelines draw in the render pass of `frames`, which also destroys
    // those of a forgotten shader once no frame uses them.
    // depthUnitsPerBias: the depth-bias constant that one step of ZBIAS stands for.
    // `cache` (may be null) is the driver's pipeline cache, kept by the caller;
    // `spirvCacheDirectory` keeps the shaders' SPIR-V (empty: not kept).
    VulkanPipelines(VulkanContext& context, VulkanFrames& frames, float depthUnitsPerBias,
                    VkPipelineCache cache, std::filesystem::path spirvCacheDirectory);
    ~VulkanPipelines();
    VulkanPipelines(const VulkanPipelines&) = delete;
    VulkanPipelines& operator=(const VulkanPipelines&) = delete;

    bool Create();
    VkPipelineLayout Layout() const { return layout_; }

    // Compiles a translated shader's GLSL under its handle.
    bool AddVertexShader(std::uint32_t handle, const std::string& glsl, const VertexLayout& layout,
                         std::string& error);
    bool AddPixelShader(std::uint32_t handle, const std::string& glsl, std::string& error);
    // Drops the shader and every pipeline that uses it.
    void ForgetShader(std::uint32_t handle);

    // The pipeline of `key`, built on first use (null with `error` on failure).
    // With a dynamic cull mode, keys that differ only in it share a pipeline
    // and the draw sets the cull mode itself.
    VkPipeline PipelineFor(const PipelineKey& key, std::string& error);
    bool DynamicCull() const { return dynamicCull_; }
    std::uint32_t BuildCount() const { return builds_; }
    // Shader modules whose SPIR-V came from the cache, and those compiled.
    std::uint32_t SpirvLoadCount() const { return spirvLoads_; }
    std::uint32_t SpirvCompileCount() const { return spirvCompiles_; }

  private:
    struct TranslatedVertex {
        VkShaderModule module = VK_NULL_HANDLE;
        VertexLayout layout;
    };

    VkShaderModule Module(ShaderStage stage, const std::string& glsl, std::string& error);
    VkShaderModule FixedVertexModule(std::uint32_t packedKey, std::string& error);
    VkShaderModule FixedFragmentModule(const ProgramKey& key, std::string& error);
    VkPipeline Build(const PipelineKey& key, std::string& error);

    VulkanContext& context_;
    VulkanFrames& frames_;
    VkRenderPass renderPass_;
    float depthUnitsPerBias_;
    VkPipelineCache cache_;
    bool dynamicCull_;
    SpirvCompiler compiler_;
    SpirvCache spirvCache_;
    VkDescriptorSetLayout setLayout_ = VK_NULL_HANDLE;
    VkPipelineLayout layout_ = VK_NULL_HANDLE;
    std::unordered_map<std::uint32_t, TranslatedVertex> vertexShaders_;
    std::unordered_map<std::uint32_t, VkShaderModule> pixelShaders_;
    std::unordered_map<std::uint32_t, VkShaderModule> fixedVertex_;
    std::unordered_map<ProgramKey, VkShaderModule, ProgramKeyHash> fixedFragment_;
    std::unordered_map<PipelineKey, VkPipeline, PipelineKeyHash> pipelines_;
    std::uint32_t builds_ = 0;
    std::uint32_t spirvLoads_ = 0;
    std::uint32_t spirvCompiles_ = 0;
};
