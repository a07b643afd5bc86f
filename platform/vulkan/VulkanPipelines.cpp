/*
 * Turns the renderer's state keys into Vulkan pipelines and keeps them for reuse. Create has to
 * succeed first, since Build uses its layout. Shaders added under a handle become modules;
 * PipelineFor looks a key up and on a miss calls Build, which picks those modules or generates
 * fixed-function ones, and translates the raster state. GLSL reaches a module through Module,
 * which prefers stored SPIR-V to compiling. ForgetShader removes what was made from a handle,
 * leaving its pipelines to VulkanFrames to destroy once no frame can use them.
 */
#include "platform/vulkan/VulkanPipelines.h"

#include <array>

#include "platform/FixedFunctionGlsl.h"
#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanFrames.h"
#include "shader/GlslInterface.h"

namespace {
// Uniform buffers take the bindings below kFirstSamplerBinding, and one sampler per texture stage
// follows.
constexpr std::uint32_t kBindings = glsl::kFirstSamplerBinding + kMaxTextureStages;

VkBlendFactor BlendFactor(Blend blend) {
    switch (blend) {
    case Blend::Zero:
        return VK_BLEND_FACTOR_ZERO;
    case Blend::SrcColor:
        return VK_BLEND_FACTOR_SRC_COLOR;
    case Blend::InvSrcColor:
        return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha:
        return VK_BLEND_FACTOR_SRC_ALPHA;
    case Blend::InvSrcAlpha:
        return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
        return VK_BLEND_FACTOR_DST_ALPHA;
    case Blend::InvDestAlpha:
        return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor:
        return VK_BLEND_FACTOR_DST_COLOR;
    case Blend::InvDestColor:
        return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    // A value outside the list blends as One.
    case Blend::One:
    default:
        return VK_BLEND_FACTOR_ONE;
    }
}

VkCompareOp CompareOp(CompareFunc func) {
    switch (func) {
    case CompareFunc::Never:
        return VK_COMPARE_OP_NEVER;
    case CompareFunc::Less:
        return VK_COMPARE_OP_LESS;
    case CompareFunc::Equal:
        return VK_COMPARE_OP_EQUAL;
    case CompareFunc::Greater:
        return VK_COMPARE_OP_GREATER;
    case CompareFunc::NotEqual:
        return VK_COMPARE_OP_NOT_EQUAL;
    case CompareFunc::GreaterEqual:
        return VK_COMPARE_OP_GREATER_OR_EQUAL;
    case CompareFunc::Always:
        return VK_COMPARE_OP_ALWAYS;
    // A value outside the list compares as LessEqual.
    case CompareFunc::LessEqual:
    default:
        return VK_COMPARE_OP_LESS_OR_EQUAL;
    }
}

VkPrimitiveTopology Topology(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::PointList:
        return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case PrimitiveType::LineList:
        return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case PrimitiveType::LineStrip:
        return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case PrimitiveType::TriangleList:
        return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    case PrimitiveType::TriangleStrip:
        return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan:
    default:
        return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN;
    }
}

// Expects 1 to 4 float components or GL_BGRA. The latter must be tested first, as its value is no
// count and would index far outside the table; 3 components pick kFloats[2], R32G32B32.
VkFormat AttributeFormat(const VertexAttribute& a) {
    if (a.components == GL_BGRA) {
        return VK_FORMAT_B8G8R8A8_UNORM; // packed ARGB, bytes B, G, R, A
    }
    static constexpr VkFormat kFloats[] = {VK_FORMAT_R32_SFLOAT, VK_FORMAT_R32G32_SFLOAT,
                                           VK_FORMAT_R32G32B32_SFLOAT,
                                           VK_FORMAT_R32G32B32A32_SFLOAT};
    return kFloats[a.components - 1];
}

} // namespace

// Build declares counter-clockwise triangles the front, so culling clockwise ones culls the back
// faces. A change of frontFace there has to be matched here.
VkCullModeFlags CullModeFlags(CullMode cull) {
    switch (cull) {
    case CullMode::None:
        return VK_CULL_MODE_NONE;
    case CullMode::CW:
        return VK_CULL_MODE_BACK_BIT;
    case CullMode::CCW:
    default:
        return VK_CULL_MODE_FRONT_BIT;
    }
}

// The render pass is the one that loads both attachments; its pipelines also work in the clearing
// passes, which are compatible with it. Cull mode becomes dynamic state when the context has the
// function to set it.
VulkanPipelines::VulkanPipelines(VulkanContext& context, VulkanFrames& frames,
                                 float depthUnitsPerBias, VkPipelineCache cache,
                                 std::filesystem::path spirvCacheDirectory)
    : context_(context), frames_(frames), renderPass_(frames.RenderPass()),
      depthUnitsPerBias_(depthUnitsPerBias), cache_(cache),
      dynamicCull_(context.SetCullMode() != nullptr), spirvCache_(std::move(spirvCacheDirectory)) {}

// Submitted frames may still use these pipelines, so the device has to be idle first. Pipelines
// that ForgetShader handed to the frames have left the map and are not destroyed twice.
VulkanPipelines::~VulkanPipelines() {
    const VkDevice device = context_.Device();
    vkDeviceWaitIdle(device);
    for (auto& [key, pipeline] : pipelines_) {
        vkDestroyPipeline(device, pipeline, nullptr);
    }
    for (auto& [handle, shader] : vertexShaders_) {
        vkDestroyShaderModule(device, shader.module, nullptr);
    }
    for (auto* map : {&pixelShaders_, &fixedVertex_}) {
        for (auto& [handle, module] : *map) {
            vkDestroyShaderModule(device, module, nullptr);
        }
    }
    for (auto& [key, module] : fixedFragment_) {
        vkDestroyShaderModule(device, module, nullptr);
    }
    vkDestroyPipelineLayout(device, layout_, nullptr);
    vkDestroyDescriptorSetLayout(device, setLayout_, nullptr);
}

// Makes the one layout that Build gives to its pipelines: a single descriptor set, with no push
// constants. False as soon as either object cannot be created.
bool VulkanPipelines::Create() {
    std::array<VkDescriptorSetLayoutBinding, kBindings> bindings{};
    for (std::uint32_t i = 0; i < kBindings; ++i) {
        bindings[i].binding = i;
        bindings[i].descriptorCount = 1;
        // Bindings are numbered without gaps, so the index alone tells a sampler from a uniform
        // buffer.
        const bool sampler = i >= static_cast<std::uint32_t>(glsl::kFirstSamplerBinding);
        bindings[i].descriptorType =
            sampler ? VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        // Textures are visible to the fragment stage alone, uniforms to both.
        bindings[i].stageFlags = sampler
                                     ? VK_SHADER_STAGE_FRAGMENT_BIT
                                     : VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
    }
    VkDescriptorSetLayoutCreateInfo set{};
    set.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    // Descriptors are pushed into the command buffer as it is recorded, so no descriptor pool or
    // sets are allocated for this layout.
    set.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
    set.bindingCount = kBindings;
    set.pBindings = bindings.data();
    if (vkCreateDescriptorSetLayout(context_.Device(), &set, nullptr, &setLayout_) != VK_SUCCESS) {
        return false;
    }
    VkPipelineLayoutCreateInfo layout{};
    layout.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    layout.setLayoutCount = 1;
    layout.pSetLayouts = &setLayout_;
    return vkCreatePipelineLayout(context_.Device(), &layout, nullptr, &layout_) == VK_SUCCESS;
}

// Stage and GLSL text together find the stored SPIR-V; on a miss the text is compiled and the
// result stored for later. The module returned belongs to the caller, which must keep it for
// destruction. Null when compiling or creating it failed.
VkShaderModule VulkanPipelines::Module(ShaderStage stage, const std::string& glsl,
                                       std::string& error) {
    std::vector<std::uint32_t> spirv = spirvCache_.Load(stage, glsl);
    if (!spirv.empty()) {
        ++spirvLoads_;
    } else {
        spirv = compiler_.Compile(stage, glsl, error);
        if (spirv.empty()) {
            return VK_NULL_HANDLE;
        }
        ++spirvCompiles_;
        spirvCache_.Store(stage, glsl, spirv);
    }
    VkShaderModuleCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
    // Vulkan wants bytes, while the vector counts 32-bit words: 250 words give 1000.
    info.codeSize = spirv.size() * 4;
    info.pCode = spirv.data();
    VkShaderModule module = VK_NULL_HANDLE;
    if (vkCreateShaderModule(context_.Device(), &info, nullptr, &module) != VK_SUCCESS) {
        error = "vkCreateShaderModule failed";
        return VK_NULL_HANDLE;
    }
    return module;
}

// The layout is kept with the module because Build takes a programmable shader's vertex attributes
// from here, not from the key's vertex format. Nothing is stored when the module cannot be made.
bool VulkanPipelines::AddVertexShader(std::uint32_t handle, const std::string& glsl,
                                      const VertexLayout& layout, std::string& error) {
    const VkShaderModule module = Module(ShaderStage::Vertex, glsl, error);
    if (module == VK_NULL_HANDLE) {
        return false;
    }
    vertexShaders_[handle] = {module, layout};
    return true;
}

bool VulkanPipelines::AddPixelShader(std::uint32_t handle, const std::string& glsl,
                                     std::string& error) {
    const VkShaderModule module = Module(ShaderStage::Fragment, glsl, error);
    if (module == VK_NULL_HANDLE) {
        return false;
    }
    pixelShaders_[handle] = module;
    return true;
}

// Pipelines go first, while their keys still name the handle. A handle in neither shader map is no
// error.
void VulkanPipelines::ForgetShader(std::uint32_t handle) {
    const VkDevice device = context_.Device();
    std::erase_if(pipelines_, [&](const auto& item) {
        const ProgramKey& program = item.first.program;
        if (program.vertexShader != handle && program.pixelShader != handle) {
            return false;
        }
        // A frame being recorded or in flight may have this pipeline bound, so it is only queued
        // for destruction.
        frames_.ReleaseLater(item.second);
        return true;
    });
    // A module is not needed by the pipelines made from it.
    if (const auto it = vertexShaders_.find(handle); it != vertexShaders_.end()) {
        vkDestroyShaderModule(device, it->second.module, nullptr);
        vertexShaders_.erase(it);
    }
    if (const auto it = pixelShaders_.find(handle); it != pixelShaders_.end()) {
        vkDestroyShaderModule(device, it->second, nullptr);
        pixelShaders_.erase(it);
    }
}

// The packed key is both the map key and, unpacked, the whole input of the generator, so equal
// keys can share a module. A failure is not remembered: the next call tries again.
VkShaderModule VulkanPipelines::FixedVertexModule(std::uint32_t packedKey, std::string& error) {
    if (const auto it = fixedVertex_.find(packedKey); it != fixedVertex_.end()) {
        return it->second;
    }
    const VkShaderModule module = Module(
        ShaderStage::Vertex,
        FixedFunctionVertexGlsl(FixedVertexKey::Unpack(packedKey), glsl::Api::Vulkan), error);
    if (module != VK_NULL_HANDLE) {
        fixedVertex_.emplace(packedKey, module);
    }
    return module;
}

VkShaderModule VulkanPipelines::FixedFragmentModule(const ProgramKey& key, std::string& error) {
    // The GLSL is generated from the reduced key, the same one used for the lookup, so programs
    // that reduce to equal stages share one module. Passing the full key to the generator would
    // break that.
    const ProgramKey stages = StagesOnly(key);
    if (const auto it = fixedFragment_.find(stages); it != fixedFragment_.end()) {
        return it->second;
    }
    const VkShaderModule module =
        Module(ShaderStage::Fragment, FixedFunctionFragmentGlsl(stages, glsl::Api::Vulkan), error);
    if (module != VK_NULL_HANDLE) {
        fixedFragment_.emplace(stages, module);
    }
    return module;
}

// Returns the pipeline for a state, building it on first use; null when that fails. Failures are
// not kept, so the same key is tried again on the next call, and builds_ counts successes only.
VkPipeline VulkanPipelines::PipelineFor(const PipelineKey& wanted, std::string& error) {
    PipelineKey key = wanted;
    // With dynamic culling the cull mode leaves the key: states that differ only in CW and CCW
    // both become None and share one pipeline. Whoever draws must then set the cull mode in the
    // command buffer.
    if (dynamicCull_) {
        RasterKey raster = RasterKey::Unpack(key.raster);
        raster.cull = CullMode::None;
        key.raster = raster.Pack();
    }
    if (const auto it = pipelines_.find(key); it != pipelines_.end()) {
        return it->second;
    }
    const VkPipeline pipeline = Build(key, error);
    if (pipeline != VK_NULL_HANDLE) {
        pipelines_.emplace(key, pipeline);
        ++builds_;
    }
    return pipeline;
}

// Makes a pipeline from the key alone, so whatever affects the result has to be part of the key;
// otherwise PipelineFor would return one built for another state. The two stages are chosen
// separately: a programmable vertex shader can be paired with a fixed-function fragment stage and
// the reverse.
VkPipeline VulkanPipelines::Build(const PipelineKey& key, std::string& error) {
    const ProgramKey& program = key.program;
    VkShaderModule vertex = VK_NULL_HANDLE;
    VertexLayout layout;
    // Handle 0 stands for the fixed-function stage.
    if (program.vertexShader != 0) {
        const auto it = vertexShaders_.find(program.vertexShader);
        if (it == vertexShaders_.end()) {
            error = "unknown vertex shader";
            return VK_NULL_HANDLE;
        }
        vertex = it->second.module;
        layout = it->second.layout;
    } else {
        vertex = FixedVertexModule(program.fixedVertex, error);
        // Fixed-function vertices have no declared layout, so their attributes follow from the
        // key's vertex format.
        LayoutFromFvf(key.vertexFormat, layout);
    }
    VkShaderModule fragment = VK_NULL_HANDLE;
    if (program.pixelShader != 0) {
        const auto it = pixelShaders_.find(program.pixelShader);
        fragment = it != pixelShaders_.end() ? it->second : VK_NULL_HANDLE;
    } else {
        fragment = FixedFragmentModule(program, error);
    }
    if (vertex == VK_NULL_HANDLE || fragment == VK_NULL_HANDLE) {
        return VK_NULL_HANDLE;
    }

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vertex;
    stages[0].pName = "main";
    // Copies the structure type and the entry point name; only the stage and module differ.
    stages[1] = stages[0];
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = fragment;

    // One interleaved vertex buffer at binding 0. The stride is fixed in the pipeline, so equal
    // attributes at another stride need a pipeline of their own.
    const VkVertexInputBindingDescription binding{0, key.stride, VK_VERTEX_INPUT_RATE_VERTEX};
    std::array<VkVertexInputAttributeDescription, VertexLayout::kMaxAttributes> attributes{};
    // Entries past layout.count stay zero and are not passed on.
    for (std::uint32_t i = 0; i < layout.count; ++i) {
        const VertexAttribute& a = layout.attributes[i];
        attributes[i] = {a.location, 0, AttributeFormat(a), a.offset};
    }
    VkPipelineVertexInputStateCreateInfo input{};
    input.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO;
    input.vertexBindingDescriptionCount = 1;
    input.pVertexBindingDescriptions = &binding;
    input.vertexAttributeDescriptionCount = layout.count;
    input.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo assembly{};

    assembly.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO;
    assembly.topology = Topology(key.primitive);

    VkPipelineViewportStateCreateInfo viewport{};

    // Only the counts are fixed here; the rectangles are dynamic state and must be set in the
    // command buffer before drawing.
    viewport.sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO;
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;

    const RasterKey raster = RasterKey::Unpack(key.raster);
    VkPipelineRasterizationStateCreateInfo rasterization{};
    rasterization.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO;
    rasterization.polygonMode = raster.fill == FillMode::Point       ? VK_POLYGON_MODE_POINT
                                : raster.fill == FillMode::Wireframe ? VK_POLYGON_MODE_LINE
                                                                     : VK_POLYGON_MODE_FILL;
    // Ignored when cull mode is dynamic; PipelineFor has then set it to None.
    rasterization.cullMode = CullModeFlags(raster.cull);
    rasterization.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    // A larger bias draws nearer: a negative bias lowers the depth.
    rasterization.depthBiasEnable = raster.zBias != 0 ? VK_TRUE : VK_FALSE;
    // With 4 depth units per bias, a zBias of 3 gives a constant factor of -12. The slope factor
    // stays 0, so the shift does not depend on a triangle's tilt.
    rasterization.depthBiasConstantFactor = -depthUnitsPerBias_ * static_cast<float>(raster.zBias);
    // Any other width needs the device's wideLines feature.
    rasterization.lineWidth = 1.0f;

    VkPipelineMultisampleStateCreateInfo multisample{};

    multisample.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO;
    // Has to agree with the frames' images, which are made with one sample.
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;

    VkPipelineDepthStencilStateCreateInfo depth{};

    depth.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO;
    depth.depthTestEnable = raster.depthTest ? VK_TRUE : VK_FALSE;
    // GL writes no depth with its test off either.
    depth.depthWriteEnable = raster.depthTest && raster.depthWrite ? VK_TRUE : VK_FALSE;
    depth.depthCompareOp = CompareOp(raster.depthFunc);

    VkPipelineColorBlendAttachmentState blend{};
    blend.blendEnable = raster.blend ? VK_TRUE : VK_FALSE;
    // The result is source times its factor plus destination times its own. With SrcAlpha and
    // InvSrcAlpha, source 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5.
    blend.srcColorBlendFactor = BlendFactor(raster.srcBlend);
    blend.dstColorBlendFactor = BlendFactor(raster.destBlend);
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    // Vulkan wants alpha factors as well; they mirror the colour ones, and the write mask below
    // discards their result.
    blend.srcAlphaBlendFactor = blend.srcColorBlendFactor;
    blend.dstAlphaBlendFactor = blend.dstColorBlendFactor;
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
    // Alpha is never written: the target reads as X8R8G8B8, alpha 1.
    blend.colorWriteMask =
        VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT;
    VkPipelineColorBlendStateCreateInfo blending{};
    blending.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO;
    blending.attachmentCount = 1;
    blending.pAttachments = &blend;

    // Cull mode has to stay last: without dynamic culling the count of 2 below cuts it off.
    const VkDynamicState dynamic[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                      VK_DYNAMIC_STATE_CULL_MODE_EXT};
    VkPipelineDynamicStateCreateInfo dynamicState{};
    dynamicState.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO;
    dynamicState.dynamicStateCount = dynamicCull_ ? 3 : 2;
    dynamicState.pDynamicStates = dynamic;

    VkGraphicsPipelineCreateInfo info{};

    info.sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &input;
    info.pInputAssemblyState = &assembly;
    info.pViewportState = &viewport;
    info.pRasterizationState = &rasterization;
    info.pMultisampleState = &multisample;
    info.pDepthStencilState = &depth;
    info.pColorBlendState = &blending;
    info.pDynamicState = &dynamicState;
    info.layout = layout_;
    // Used here to fix the attachments a pipeline is compatible with; subpass 0 is implied by the
    // zeroed structure.
    info.renderPass = renderPass_;
    VkPipeline pipeline = VK_NULL_HANDLE;
    // Passing the cache lets the driver reuse pipelines from earlier runs and adds this one for
    // the next save.
    if (vkCreateGraphicsPipelines(context_.Device(), cache_, 1, &info, nullptr, &pipeline) !=
        VK_SUCCESS) {
        error = "vkCreateGraphicsPipelines failed";
        return VK_NULL_HANDLE;
    }
    return pipeline;
}
