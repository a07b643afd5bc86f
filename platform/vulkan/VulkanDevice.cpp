/*
 * Draws with Vulkan on behalf of a backend-neutral device interface: it turns draw calls, clears
 * and shader programs into commands recorded in the current frame's command buffer. Initialise
 * builds the frames, pipelines, samplers and white texture, and has to succeed before the drawing
 * and creation methods are used. Draw then binds a pipeline, streams uniform blocks, pushes
 * descriptors and binds a vertex buffer, skipping steps whose result the command buffer already
 * has. That memory of what is bound holds for one command buffer and is dropped when the frame
 * serial changes. Textures, vertex buffers and GPU timers reach the context and frames through a
 * shared link, which the destructor empties.
 */
#include "platform/vulkan/VulkanDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/MemorySurface.h"
#include "platform/VertexLayout.h"
#include "platform/vulkan/VulkanLoss.h"
#include "platform/window/DisplayServer.h"
#include "shader/GlslInterface.h"
#include "shader/ShaderProgram.h"
#include "shader/ShaderTranslate.h"

namespace {
// 256 << 20 is 268435456 bytes, 256 MiB. A length of exactly this much is still accepted.
constexpr std::uint32_t kMaxVertexBufferBytes = 256u << 20;
// The uniform blocks take the bindings below kFirstSamplerBinding and each texture stage takes one
// after them. The count sizes the write array and, in Draw, the mask (1u << kBindings) - 1, so it
// has to stay below 32.
constexpr std::uint32_t kBindings = glsl::kFirstSamplerBinding + kMaxTextureStages;

// The fixed-function block in std140 layout: the members of kFixedUniforms
// in their order (mat3 columns and vec3s take four floats).
struct FixedBlock {
    float worldViewProj[16];
    float worldView[16];
    // Three columns of four floats, the fourth being padding.
    float normalMatrix[12];
    float ambient[4];
    float materialDiffuse[4];
    float materialAmbient[4];
    float materialEmissive[4];
    float lightDiffuse[4];
    float lightAmbient[4];
    float lightPosition[4];
    float lightDirection[4];
    float lightAttenuation[4];
};
// Two mat4s take 128 bytes, the padded mat3 48 and the nine vec4 slots 144, which makes 320. A
// member added here without its counterpart in the shader block would shift everything after it.
static_assert(sizeof(FixedBlock) == 320, "std140 layout of the fixed-function block");

// Accepts a shorter source: a three-float array fills the first three floats of a four-float slot
// and leaves the fourth as it was, which is zero in PackFixedBlock.
template <std::size_t N, std::size_t M>
void CopyFloats(float (&to)[N], const std::array<float, M>& from) {
    static_assert(M <= N);
    std::copy(from.begin(), from.end(), to);
}

FixedBlock PackFixedBlock(const FixedFunctionUniforms& u) {
    FixedBlock b{};
    std::copy(u.worldViewProj.Data(), u.worldViewProj.Data() + 16, b.worldViewProj);
    std::copy(u.worldView.Data(), u.worldView.Data() + 16, b.worldView);
    // Spreads the tightly packed 3x3 matrix over padded columns: column 1 is read from floats 3 to
    // 5 and written to floats 4 to 6, and float 7 stays zero.
    for (int column = 0; column < 3; ++column) {
        std::copy(u.normalMatrix.begin() + 3 * column, u.normalMatrix.begin() + 3 * column + 3,
                  b.normalMatrix + 4 * column);
    }
    CopyFloats(b.ambient, u.ambient);
    CopyFloats(b.materialDiffuse, u.materialDiffuse);
    CopyFloats(b.materialAmbient, u.materialAmbient);
    CopyFloats(b.materialEmissive, u.materialEmissive);
    CopyFloats(b.lightDiffuse, u.lightDiffuse);
    CopyFloats(b.lightAmbient, u.lightAmbient);
    CopyFloats(b.lightPosition, u.lightPosition);
    CopyFloats(b.lightDirection, u.lightDirection);
    CopyFloats(b.lightAttenuation, u.lightAttenuation);
    return b;
}

// Limits a filter state to the three values samplers_ has slots for; a larger value shares the
// last slot instead of indexing past the array.
std::uint32_t FilterIndex(std::uint32_t filter) {
    return std::min(filter, 2u);
}

// Copies `values` into `streamed` and returns true when they differ.
template <typename T> bool Changed(const T& values, T& streamed) {
    // Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs one extra upload,
    // while equal bytes always mean equal values.
    if (std::memcmp(&values, &streamed, sizeof(T)) == 0) {
        return false;
    }
    streamed = values;
    return true;
}
} // namespace

// Stores the settings and makes an empty link; no Vulkan object is made until Initialise. The
// context has to be non-null, since the destructor uses it too.
VulkanDevice::VulkanDevice(std::unique_ptr<VulkanContext> context, std::uint32_t width,
                           std::uint32_t height, Format depthFormat,
                           std::filesystem::path pipelineCacheFile,
                           std::filesystem::path spirvCacheDirectory)
    : context_(std::move(context)), width_(width), height_(height), depthFormat_(depthFormat),
      pipelineCacheFile_(std::move(pipelineCacheFile)),
      spirvCacheDirectory_(std::move(spirvCacheDirectory)),
      link_(std::make_shared<VulkanResourceLink>()) {}

VulkanDevice::~VulkanDevice() {
    if (context_->Validating()) {
        // With the layer's summary: what a checked run also wants to know.
        std::fprintf(stderr,
                     "Orvanta device: Vulkan pipelines: %u made, %u of them inside frames\n",
                     PipelineBuildCount(), pipelinesBuiltInFrames_);
        if (frames_ != nullptr && frames_->Swapchain() != nullptr) {
            std::fprintf(stderr, "Orvanta device: Vulkan presents: %s\n",
                         PresentModeName(frames_->Swapchain()->Mode()));
        }
    }
    // Nothing below may be destroyed while the GPU still uses it, so the device has to be idle
    // first.
    vkDeviceWaitIdle(context_->Device());
    // The white texture goes while its link still points to the context and frames. Clearing the
    // link afterwards tells resources that outlive the device that both are gone.
    white_.reset();
    link_->context = nullptr;
    link_->frames = nullptr;
    // Slots that CreateSamplers never reached are null handles, which vkDestroySampler ignores.
    for (VkSampler sampler : samplers_) {
        vkDestroySampler(context_->Device(), sampler, nullptr);
    }
    // The pipelines were built with references to the frames and the cache handle, so they go
    // before both. The context is the first member declared and is therefore destroyed last, after
    // this body has run.
    pipelines_.reset();
    frames_.reset();
    if (pipelineCache_ != nullptr) {
        pipelineCache_->Save(); // a folder that cannot be written keeps nothing, silently
        pipelineCache_.reset();
    }
}

// The order matters: the link needs the frames, the pipelines need the frames and the cache
// handle, and the white texture is created through the link. On false the object can only be
// destroyed.
bool VulkanDevice::Initialise() {
    frames_ = std::make_unique<VulkanFrames>(*context_);
    if (!frames_->Create(width_, height_, depthFormat_)) {
        return false;
    }
    link_->context = context_.get();
    link_->frames = frames_.get();
    // One step of bias as in the GL backend: about 5e-6 of the depth range.
    pipelineCache_ = std::make_unique<VulkanPipelineCache>(*context_, pipelineCacheFile_);
    // With 24 depth bits, 84 steps of 1/2^24 come to about 5e-6. With 16 bits a single step is
    // already 1/65536, about 1.5e-5, so one is the least that has an effect.
    pipelines_ = std::make_unique<VulkanPipelines>(*context_, *frames_,
                                                   frames_->DepthBits() == 16 ? 1.0f : 84.0f,
                                                   pipelineCache_->Get(), spirvCacheDirectory_);
    return pipelines_->Create() && CreateSamplers() && CreateWhiteTexture();
}

// Makes all 27 filter combinations up front, so that choosing one while drawing is just an index.
// A failure stops at once, and the samplers made so far stay in samplers_ for the destructor.
bool VulkanDevice::CreateSamplers() {
    for (std::uint32_t min = 0; min < 3; ++min) {
        for (std::uint32_t mag = 0; mag < 3; ++mag) {
            for (std::uint32_t mip = 0; mip < 3; ++mip) {
                VkSamplerCreateInfo info{};
                info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
                const auto filter = [](std::uint32_t f) {
                    return f == static_cast<std::uint32_t>(TextureFilter::Linear)
                               ? VK_FILTER_LINEAR
                               : VK_FILTER_NEAREST;
                };
                info.minFilter = filter(min);
                info.magFilter = filter(mag);
                // A mip filter of None gets NEAREST as well, so that a level of detail limited to
                // 0.25 rounds to level 0.
                info.mipmapMode = mip == static_cast<std::uint32_t>(TextureFilter::Linear)
                                      ? VK_SAMPLER_MIPMAP_MODE_LINEAR
                                      : VK_SAMPLER_MIPMAP_MODE_NEAREST;
                info.addressModeU = VK_SAMPLER_ADDRESS_MODE_REPEAT;
                info.addressModeV = VK_SAMPLER_ADDRESS_MODE_REPEAT;
                info.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
                // Without a mip filter only the top level is read; 0.25 keeps
                // the choice between the min and mag filters.
                info.maxLod = mip == static_cast<std::uint32_t>(TextureFilter::None)
                                  ? 0.25f
                                  : VK_LOD_CLAMP_NONE;
                // SamplerFor uses the same formula, and the two have to change together. Min 2,
                // mag 1 and mip 0 give 18 + 3 + 0 = 21; the highest index is 26.
                VkSampler& sampler = samplers_[min * 9 + mag * 3 + mip];
                if (vkCreateSampler(context_->Device(), &info, nullptr, &sampler) != VK_SUCCESS) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool VulkanDevice::CreateWhiteTexture() {
    // A stage without a texture reads opaque white.
    white_ = std::make_unique<VulkanTexture>(link_, 1, 1, 1, Format::A8R8G8B8);
    LockedRect rect;
    if (!white_->Valid() || Failed(white_->LockRect(0, rect, 0))) {
        return false;
    }
    // One texel of four bytes. As they are all 0xFF, the order of the channels in memory makes no
    // difference.
    std::fill_n(static_cast<std::uint8_t*>(rect.bits), 4, 0xFF);
    return Succeeded(white_->UnlockRect(0));
}

// Reads the three filter states of the stage and returns a sampler owned by the device; the caller
// must not destroy it.
VkSampler VulkanDevice::SamplerFor(const DeviceState& state, std::uint32_t stage) const {
    const std::uint32_t min = FilterIndex(state.Stage(stage, TextureStageState::MinFilter));
    const std::uint32_t mag = FilterIndex(state.Stage(stage, TextureStageState::MagFilter));
    const std::uint32_t mip = FilterIndex(state.Stage(stage, TextureStageState::MipFilter));
    return samplers_[min * 9 + mag * 3 + mip];
}

// ---------------------------------------------------------------- queries

DisplayMode VulkanDevice::Display() const {
    // The frames' size: in a window, its drawable size when the frame began.
    return {frames_->Width(), frames_->Height(), Format::X8R8G8B8};
}

// ---------------------------------------------------------------- resources

Result VulkanDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage,
                                        std::uint32_t fvf, Pool /*pool*/,
                                        std::unique_ptr<VertexBuffer>& out) {
    if (length > kMaxVertexBufferBytes) {
        return kOutOfMemory;
    }
    auto buffer = std::make_unique<VulkanVertexBuffer>(link_, length, usage, fvf);
    if (!buffer->Valid()) {
        return kOutOfMemory;
    }
    out = std::move(buffer);
    return kOk;
}

// The usage and pool hints have no effect here. Whatever made the texture invalid is reported as
// kOutOfMemory, and `out` is then left untouched.
Result VulkanDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                   std::uint32_t /*usage*/, Format format, Pool /*pool*/,
                                   std::unique_ptr<Texture>& out) {
    auto texture = std::make_unique<VulkanTexture>(link_, width, height, levels, format);
    if (!texture->Valid()) {
        return kOutOfMemory;
    }
    out = std::move(texture);
    return kOk;
}

Result VulkanDevice::CreateImageSurface(std::uint32_t width, std::uint32_t height, Format format,
                                        std::unique_ptr<Surface>& out) {
    // Lives in ordinary memory and needs no GPU object. ReadFrontBuffer expects this kind of
    // surface as its destination.
    out = std::make_unique<MemorySurface>(width, height, format);
    return kOk;
}

Result VulkanDevice::ReadFrontBuffer(Surface& destination) {
    // The destination has to be a MemorySurface, as CreateImageSurface makes them, because the
    // presented pixels are written straight into its pixel storage.
    auto& surface = static_cast<MemorySurface&>(destination);
    return EndIfLost(frames_->ReadPresented(surface.Pixels())) == VK_SUCCESS ? kOk : kFail;
}

// ---------------------------------------------------------------- shaders

Result VulkanDevice::CreateVertexShader(std::uint32_t handle, const VertexDeclaration& declaration,
                                        const ShaderProgram& program) {
    std::string glsl;
    std::string error;
    VertexLayout layout = LayoutFromDeclaration(declaration);
    // The layout carries the shader's handle as its id, and the pipelines keep the shader under
    // the same handle.
    layout.id = handle;
    if (!TranslateVertexShader(program, glsl, error, glsl::Api::Vulkan) ||
        !pipelines_->AddVertexShader(handle, glsl, layout, error)) {
        SDL_Log("Orvanta device: vertex shader failed: %s", error.c_str());
        return kFail;
    }
    return kOk;
}

Result VulkanDevice::CreatePixelShader(std::uint32_t handle, const ShaderProgram& program) {
    std::string glsl;
    std::string error;
    // The || stops at the first failure, so a program that cannot be translated is never added and
    // `error` tells of the step that failed.
    if (!TranslatePixelShader(program, glsl, error, glsl::Api::Vulkan) ||
        !pipelines_->AddPixelShader(handle, glsl, error)) {
        SDL_Log("Orvanta device: pixel shader failed: %s", error.c_str());
        return kFail;
    }
    return kOk;
}

void VulkanDevice::DeleteShader(std::uint32_t handle) {
    pipelines_->ForgetShader(handle);
    // A later shader could reuse the handle and produce a key equal to boundKey_. Forgetting the
    // pipeline makes the next draw look it up again instead of taking the shortcut in
    // BindPipeline.
    boundPipeline_ = VK_NULL_HANDLE;
}

// ---------------------------------------------------------------- drawing

Result VulkanDevice::PrepareDraw(const DrawCall& draw) {
    // Only the key matters here: nothing is recorded and the bound state is not touched. Pipelines
    // made this way are not counted as built inside frames.
    std::string error;
    if (pipelines_->PipelineFor(draw.key, error) == VK_NULL_HANDLE) {
        SDL_Log("Orvanta device: pipeline failed: %s", error.c_str());
        return kFail;
    }
    return kOk;
}

bool VulkanDevice::BindPipeline(VkCommandBuffer commands, const DrawCall& draw) {
    // An equal key means the same pipeline and the same cull mode, so there is nothing to record.
    if (boundPipeline_ != VK_NULL_HANDLE && draw.key == boundKey_) {
        return true;
    }
    // Comparing the build count around the lookup shows whether this draw had to make its
    // pipeline: 41 before and 42 after adds one to the frames' count.
    const std::uint32_t before = pipelines_->BuildCount();
    std::string error;
    const VkPipeline pipeline = pipelines_->PipelineFor(draw.key, error);
    if (pipeline == VK_NULL_HANDLE) {
        SDL_Log("Orvanta device: pipeline failed: %s", error.c_str());
        return false;
    }
    pipelinesBuiltInFrames_ += pipelines_->BuildCount() - before;
    // Different keys can lead to the same pipeline, for instance when they differ only in a
    // dynamic cull mode, so the handle is compared as well.
    if (pipeline != boundPipeline_) {
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        boundPipeline_ = pipeline;
    }
    boundKey_ = draw.key;
    if (pipelines_->DynamicCull()) {
        // Dynamic state has to be set in each command buffer before a draw relies on it. Draw
        // resets boundCull_ to kNoCull, which equals no real mode, so the first draw of a frame
        // sets it.
        const VkCullModeFlags cull = CullModeFlags(RasterKey::Unpack(draw.key.raster).cull);
        if (cull != boundCull_) {
            context_->SetCullMode()(commands, cull);
            boundCull_ = cull;
        }
    }
    return true;
}

bool VulkanDevice::StreamUniforms(const DrawCall& draw, bool newFrame, std::uint32_t& bindings) {
    const DeviceState& state = *draw.state;
    // The offset of a uniform buffer descriptor must be a multiple of this device limit, so every
    // block is streamed with it.
    const VkDeviceSize alignment = context_->Properties().limits.minUniformBufferOffsetAlignment;
    // uniforms_ lasts across frames, so a new frame can stream it again without deriving values
    // whose states did not change.
    if (draw.changes & DrawChange::Transforms) {
        DeriveTransforms(state, uniforms_);
    }
    if (draw.changes & DrawChange::Lighting) {
        DeriveLighting(state, uniforms_);
    }
    // A new frame streams everything: its stream starts empty.
    if (((draw.changes & (DrawChange::Transforms | DrawChange::Lighting)) &&
         Changed(uniforms_, streamedUniforms_)) ||
        newFrame) {
        const FixedBlock block = PackFixedBlock(uniforms_);
        fixedOffset_ = frames_->Stream(&block, sizeof(block), alignment);
        // The descriptor contains the offset, so a block streamed to a new place needs its binding
        // written again.
        bindings |= 1u << glsl::kFixedBlockBinding;
    }
    // Changed is tested before newFrame so that the copy is refreshed in a new frame too.
    // Otherwise, if constants went from A to B at a frame's start, the copy would still hold A,
    // and a later return to A would look unchanged and draw with B.
    if (((draw.changes & DrawChange::VsConstants) &&
         Changed(state.vsConstants, streamedVsConstants_)) ||
        newFrame) {
        vsConstOffset_ =
            frames_->Stream(state.vsConstants.data(), sizeof(state.vsConstants), alignment);
        bindings |= 1u << glsl::kVsConstBinding;
    }
    if (((draw.changes & DrawChange::PsConstants) &&
         Changed(state.psConstants, streamedPsConstants_)) ||
        newFrame) {
        psConstOffset_ =
            frames_->Stream(state.psConstants.data(), sizeof(state.psConstants), alignment);
        bindings |= 1u << glsl::kPsConstBinding;
    }
    // All three offsets are tested, not just those streamed now. A kNoRoom left by an earlier draw
    // stays until its block is streamed again, so later draws fail too instead of reading outdated
    // values.
    return fixedOffset_ != VulkanFrames::kNoRoom && vsConstOffset_ != VulkanFrames::kNoRoom &&
           psConstOffset_ != VulkanFrames::kNoRoom;
}

void VulkanDevice::PushDescriptors(VkCommandBuffer commands, const DrawCall& draw,
                                   std::uint32_t bindings) {
    const VkBuffer stream = frames_->StreamBuffer();
    // Indexed by binding number, so the order has to match kFixedBlockBinding, kVsConstBinding and
    // kPsConstBinding.
    const VkDescriptorBufferInfo blocks[] = {
        {stream, fixedOffset_, sizeof(FixedBlock)},
        {stream, vsConstOffset_, sizeof(draw.state->vsConstants)},
        {stream, psConstOffset_, sizeof(draw.state->psConstants)},
    };
    // The writes point into this array and into `blocks`, so both have to live until the push call
    // at the end. Indexing by stage gives each write an entry of its own.
    std::array<VkDescriptorImageInfo, kMaxTextureStages> images{};
    std::array<VkWriteDescriptorSet, kBindings> writes{};
    std::uint32_t count = 0;
    // Takes the lowest set bit, then clears it: 0b1001 gives binding 0, then binding 3, then ends.
    // __builtin_ctz is undefined for zero, which the loop condition keeps out.
    for (; bindings != 0; bindings &= bindings - 1) {
        const auto i = static_cast<std::uint32_t>(__builtin_ctz(bindings));
        VkWriteDescriptorSet& w = writes[count++];
        w.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
        w.dstBinding = i;
        w.descriptorCount = 1;
        if (i < static_cast<std::uint32_t>(glsl::kFirstSamplerBinding)) {
            w.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            w.pBufferInfo = &blocks[i];
            continue;
        }
        const std::uint32_t stage = i - glsl::kFirstSamplerBinding;
        const auto* texture = static_cast<const VulkanTexture*>(draw.textures[stage]);
        images[stage] = {SamplerFor(*draw.state, stage),
                         (texture != nullptr ? texture : white_.get())->View(),
                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        w.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        w.pImageInfo = &images[stage];
    }
    context_->PushDescriptorSet()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelines_->Layout(),
                                  0, count, writes.data());
}

Result VulkanDevice::Draw(const DrawCall& draw) {
    const VkCommandBuffer commands = frames_->Commands();
    if (commands == VK_NULL_HANDLE) {
        return kFail;
    }
    const bool newFrame = frameSerial_ != frames_->Serial();
    // A new command buffer inherits no bindings, so the remembered ones no longer hold.
    // boundOffset_ needs no reset, because a null boundBuffer_ already forces a bind.
    if (newFrame) {
        boundPipeline_ = VK_NULL_HANDLE;
        boundBuffer_ = VK_NULL_HANDLE;
        boundCull_ = kNoCull;
    }
    if (!BindPipeline(commands, draw)) {
        return kFail;
    }
    // Push descriptors are updated in place: only the bindings that changed
    // are written, all of them at the start of a command buffer.
    std::uint32_t bindings = newFrame ? (1u << kBindings) - 1
                                      : (draw.changedTextures | draw.changedSamplers)
                                            << glsl::kFirstSamplerBinding;
    // Adds the bits of the blocks it streamed to `bindings`, so it has to run before the
    // descriptors are pushed. When the stream is full the draw is dropped and counted.
    if (!StreamUniforms(draw, newFrame, bindings)) {
        ++streamOverflows_;
        return kFail;
    }
    // Recorded only after the pipeline and the streams succeeded. If the first draw of a frame
    // fails before this, the next one still counts as first and writes every binding.
    frameSerial_ = frames_->Serial();
    // A changed stage s arrives here as bit kFirstSamplerBinding + s. With no bit set, the
    // descriptors pushed earlier in this command buffer still apply.
    if (bindings != 0) {
        PushDescriptors(commands, draw, bindings);
    }
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    if (!static_cast<VulkanVertexBuffer*>(draw.buffer)->Source(buffer, offset)) {
        ++streamOverflows_;
        return kFail;
    }
    // The offset is compared too, because the same buffer can supply vertices from another place.
    if (buffer != boundBuffer_ || offset != boundOffset_) {
        vkCmdBindVertexBuffers(commands, 0, 1, &buffer, &offset);
        boundBuffer_ = buffer;
        boundOffset_ = offset;
    }
    // startVertex counts from the bound offset, not from the start of the VkBuffer.
    vkCmdDraw(commands, draw.vertexCount, 1, draw.startVertex, 0);
    return kOk;
}

// ---------------------------------------------------------------- frame

Result VulkanDevice::Clear(std::uint32_t flags, std::uint32_t color, float z) {
    const auto c = UnpackArgb(color);
    // The target has no alpha to speak of: it reads as 1.
    const VkClearColorValue colorValue{{c[0], c[1], c[2], 1.0f}};
    // Vulkan expects a clear depth from 0 to 1, so a z of 1.5 becomes 1.
    const VkClearDepthStencilValue depthValue{std::clamp(z, 0.0f, 1.0f), 0};
    const bool target = (flags & ClearFlags::Target) != 0;
    const bool depth = (flags & ClearFlags::ZBuffer) != 0;
    // With neither flag set there is nothing to do, and the || returns before BeginCleared is
    // asked.
    if ((!target && !depth) ||
        frames_->BeginCleared(target ? &colorValue : nullptr, depth ? &depthValue : nullptr)) {
        return kOk; // a frame's first clear is its render pass's load operation
    }
    const VkCommandBuffer commands = frames_->Commands();
    if (commands == VK_NULL_HANDLE) {
        return kFail;
    }
    // Filled from the front: a depth-only clear uses entry 0 with a count of 1. These clears are
    // recorded inside the running render pass, after what was drawn before them.
    VkClearAttachment attachments[2]{};
    std::uint32_t count = 0;
    if (target) {
        attachments[count].aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
        attachments[count].colorAttachment = 0;
        attachments[count].clearValue.color = colorValue;
        ++count;
    }
    if (depth) {
        attachments[count].aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT;
        attachments[count].clearValue.depthStencil = depthValue;
        ++count;
    }
    // Covers the whole frame at its current size, from layer 0 and one layer deep.
    const VkClearRect rect{{{0, 0}, {frames_->Width(), frames_->Height()}}, 0, 1};
    vkCmdClearAttachments(commands, count, attachments, 1, &rect);
    return kOk;
}

Result VulkanDevice::Present() {
    const VkResult result = EndIfLost(frames_->Present());
    if (result != VK_SUCCESS) {
        SDL_Log("Orvanta device: Vulkan frame failed (%d)", static_cast<int>(result));
        return kFail;
    }
    return kOk;
}

std::unique_ptr<GpuFrameTimer> VulkanDevice::MakeGpuFrameTimer() {
    if (!frames_->Timestamps().Available()) {
        return nullptr;
    }
    // The timer gets the shared link instead of the frames themselves, so it can notice when the
    // device has gone.
    return std::make_unique<VulkanGpuFrameTimer>(link_);
}

Presentation VulkanDevice::HowPresented() const {
    Presentation p;
    p.displayServer = DisplayServerName();
    const VulkanSwapchain* swapchain = frames_->Swapchain();
    if (swapchain == nullptr) {
        p.presentMode = "none";
        p.target = "offscreen";
        return p;
    }
    p.presentMode = PresentModeName(swapchain->Mode());
    // FIFO waits for the vertical blank and counts as an interval of 1; every other mode is
    // reported as 0. Offscreen frames returned above with the default interval.
    p.swapInterval = swapchain->Mode() == VK_PRESENT_MODE_FIFO_KHR ? 1 : 0;
    p.target = PresentTarget(swapchain->Window());
    return p;
}

DeviceIdentity VulkanDevice::Identity() const {
    return context_->Identity();
}
