/*
 * Records, submits and presents frames in a ring of slots, each with its own targets, command
 * buffer, fence and stream memory. Drawing asks Commands for the command buffer, which begins the
 * frame if need be; Present submits it, moves to the next slot and waits until that slot's last
 * frame is done. serial_ numbers the frame being recorded and completed_ the newest one known to
 * be finished, which decides what released objects may go and which kept frames can be read
 * without a wait. Pending uploads are flushed ahead of the frame that uses them.
 */
#include "platform/vulkan/VulkanFrames.h"

#include <algorithm>
#include <cstring>

#include "platform/FrameSize.h"
#include "platform/PresentClock.h"
#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanLoss.h"

namespace {
// Takes the first candidate the device can use as a depth attachment, with D32_SFLOAT as the
// fallback for both wanted formats. bits is 24 for the fallback as well: D16 wanted but not
// supported gives D32_SFLOAT and 24. When neither is supported, bits is left as it was.
VkFormat DepthFormat(const VulkanContext& context, Format wanted, int& bits) {
    const VkFormat candidates[] = {wanted == Format::D16 ? VK_FORMAT_D16_UNORM
                                                         : VK_FORMAT_X8_D24_UNORM_PACK32,
                                   VK_FORMAT_D32_SFLOAT};
    for (VkFormat format : candidates) {
        VkFormatProperties properties;
        vkGetPhysicalDeviceFormatProperties(context.Physical(), format, &properties);
        if (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) {
            bits = format == VK_FORMAT_D16_UNORM ? 16 : 24;
            return format;
        }
    }
    return VK_FORMAT_UNDEFINED;
}
} // namespace

VulkanFrames::VulkanFrames(VulkanContext& context)
    : context_(context), uploads_(context), releases_(context.Device()), timestamps_(context) {}

// Also runs after a Create that stopped half way, so each handle is checked before it is
// destroyed. The context must outlive the frames, since its device and command pool are used here.
VulkanFrames::~VulkanFrames() {
    const VkDevice device = context_.Device();
    // Pending uploads may use released objects: they run before those go.
    uploads_.Flush();
    vkDeviceWaitIdle(device);
    for (Slot& slot : slots_) {
        DestroyTargets(slot);
        if (slot.fence != VK_NULL_HANDLE) {
            vkDestroyFence(device, slot.fence, nullptr);
        }
        if (slot.acquired != VK_NULL_HANDLE) {
            vkDestroySemaphore(device, slot.acquired, nullptr);
        }
        if (slot.commands != VK_NULL_HANDLE) {
            vkFreeCommandBuffers(device, context_.CommandPool(), 1, &slot.commands);
        }
    }
    for (VkRenderPass pass : renderPasses_) {
        if (pass != VK_NULL_HANDLE) {
            vkDestroyRenderPass(device, pass, nullptr);
        }
    }
}

// The order matters: the render passes need the depth format, the framebuffers need a render pass,
// and the slots' first clears are recorded into the uploads.
bool VulkanFrames::Create(std::uint32_t width, std::uint32_t height, Format depthFormat) {
    width_ = width;
    height_ = height;
    depthFormat_ = DepthFormat(context_, depthFormat, depthBits_);
    if (depthFormat_ == VK_FORMAT_UNDEFINED || !uploads_.Create()) {
        return false;
    }
    // The index is the set of clear bits itself, so Begin can look a pass up directly by what it
    // has to clear.
    for (std::uint32_t clears = 0; clears < renderPasses_.size(); ++clears) {
        if (!CreateRenderPass(clears, renderPasses_[clears])) {
            return false;
        }
    }
    for (Slot& slot : slots_) {
        if (!CreateSlot(slot)) {
            return false;
        }
    }
    // The fences start signalled, as if each slot's last frame were done;
    // the first slot is in use now.
    vkResetFences(context_.Device(), 1, &slots_[current_].fence);
    return true;
}

// The passes differ only in their load operations. Vulkan counts such passes as compatible, so one
// framebuffer per slot, made with RenderPass(), serves them all; a change of format or sample
// count for just one of them would break that.
bool VulkanFrames::CreateRenderPass(std::uint32_t clears, VkRenderPass& pass) {
    VkAttachmentDescription attachments[2]{};
    // Colour lives in TRANSFER_SRC between frames, ready to be read back.
    attachments[0].format = kColorFormat;
    attachments[0].samples = VK_SAMPLE_COUNT_1_BIT;
    attachments[0].loadOp =
        (clears & kClearColor) != 0 ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    attachments[0].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachments[0].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachments[0].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // Must match the layout CreateTargets leaves the image in, and equal finalLayout, because the
    // next pass on this slot starts from what this one left.
    attachments[0].initialLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    attachments[0].finalLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    // Depth takes over the sample count and the store operation from colour, so it is stored too
    // and a later pass that does not clear can load it.
    attachments[1] = attachments[0];
    attachments[1].format = depthFormat_;
    attachments[1].loadOp =
        (clears & kClearDepth) != 0 ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    attachments[1].initialLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    attachments[1].finalLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    const VkAttachmentReference color{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    const VkAttachmentReference depth{1, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &color;
    subpass.pDepthStencilAttachment = &depth;
    const VkPipelineStageFlags fragmentTests =
        VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
    VkSubpassDependency dependencies[2]{};
    // The last read-back of the colour and the previous frame's depth
    // writes come before this frame's attachment work...
    dependencies[0].srcSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[0].dstSubpass = 0;
    dependencies[0].srcStageMask = VK_PIPELINE_STAGE_TRANSFER_BIT | fragmentTests;
    dependencies[0].dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | fragmentTests;
    dependencies[0].srcAccessMask =
        VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    dependencies[0].dstAccessMask =
        VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
        VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    // ...and the frame's colour is written before it is read back.
    dependencies[1].srcSubpass = 0;
    dependencies[1].dstSubpass = VK_SUBPASS_EXTERNAL;
    dependencies[1].srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    dependencies[1].dstStageMask = VK_PIPELINE_STAGE_TRANSFER_BIT;
    dependencies[1].srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
    dependencies[1].dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    VkRenderPassCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO;
    info.attachmentCount = 2;
    info.pAttachments = attachments;
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = 2;
    info.pDependencies = dependencies;
    return vkCreateRenderPass(context_.Device(), &info, nullptr, &pass) == VK_SUCCESS;
}

// Stops at the first step that fails and leaves the slot partly made; the destructor copes with
// that.
bool VulkanFrames::CreateSlot(Slot& slot) {
    const VkDevice device = context_.Device();
    // Host-coherent memory, so what Stream copies in reaches the GPU without an explicit flush.
    slot.stream =
        VulkanBuffer(context_, kStreamBytes,
                     VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                     VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    VkCommandBufferAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocate.commandPool = context_.CommandPool();
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    VkFenceCreateInfo fence{};
    fence.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
    // Present waits for the next slot's fence without a time limit, and in the first round that
    // slot has had no submission: an unsignalled fence would hang there.
    fence.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    VkSemaphoreCreateInfo semaphore{};
    semaphore.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    return slot.stream &&
           vkAllocateCommandBuffers(device, &allocate, &slot.commands) == VK_SUCCESS &&
           vkCreateFence(device, &fence, nullptr, &slot.fence) == VK_SUCCESS &&
           vkCreateSemaphore(device, &semaphore, nullptr, &slot.acquired) == VK_SUCCESS &&
           CreateTargets(slot);
}

// Makes the slot's images and framebuffer at width_ by height_. The clears are only recorded here;
// they run when the uploads are next flushed, which Submit does ahead of the frame.
bool VulkanFrames::CreateTargets(Slot& slot) {
    VulkanImageDesc color;
    color.width = width_;
    color.height = height_;
    color.format = kColorFormat;
    // TRANSFER_SRC is for the read-back and the blit to the window, TRANSFER_DST for the clear
    // below.
    color.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
                  VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    slot.color = VulkanImage(context_, color);
    VulkanImageDesc depth = color;
    depth.format = depthFormat_;
    depth.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    depth.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    slot.depth = VulkanImage(context_, depth);
    if (!slot.color || !slot.depth) {
        return false;
    }
    const VkImageView views[] = {slot.color.View(), slot.depth.View()};
    VkFramebufferCreateInfo framebuffer{};
    framebuffer.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    framebuffer.renderPass = RenderPass();
    framebuffer.attachmentCount = 2;
    framebuffer.pAttachments = views;
    framebuffer.width = width_;
    framebuffer.height = height_;
    framebuffer.layers = 1;
    if (vkCreateFramebuffer(context_.Device(), &framebuffer, nullptr, &slot.framebuffer) !=
        VK_SUCCESS) {
        return false;
    }
    // Black and far, in the layouts the render pass expects, before the first frame.
    VkCommandBuffer commands = uploads_.Commands();
    TransitionImage(commands, slot.color.Get(), VK_IMAGE_ASPECT_COLOR_BIT,
                    VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    const VkClearColorValue black{{0.0f, 0.0f, 0.0f, 1.0f}};
    const VkImageSubresourceRange colorRange{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdClearColorImage(commands, slot.color.Get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black,
                         1, &colorRange);
    // These last layouts are the initialLayout values of CreateRenderPass; the two places must
    // change together.
    TransitionImage(commands, slot.color.Get(), VK_IMAGE_ASPECT_COLOR_BIT,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    TransitionImage(commands, slot.depth.Get(), VK_IMAGE_ASPECT_DEPTH_BIT,
                    VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    const VkClearDepthStencilValue far{1.0f, 0};
    const VkImageSubresourceRange depthRange{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    vkCmdClearDepthStencilImage(commands, slot.depth.Get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                &far, 1, &depthRange);
    TransitionImage(commands, slot.depth.Get(), VK_IMAGE_ASPECT_DEPTH_BIT,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                    VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    return true;
}

// Destroys at once and not through releases_, so the GPU must be done with the slot: both callers
// wait for the device to be idle first.
void VulkanFrames::DestroyTargets(Slot& slot) {
    if (slot.framebuffer != VK_NULL_HANDLE) {
        vkDestroyFramebuffer(context_.Device(), slot.framebuffer, nullptr);
        slot.framebuffer = VK_NULL_HANDLE;
    }
    slot.color.Reset();
    slot.depth.Reset();
    // The buffer was sized for the old targets, so it goes with them.
    slot.readback.Reset();
    // KeptFrame refuses serial 0, so this marks the slot as holding no kept frame.
    slot.keptSerial = 0;
}

// The first call of a frame begins it with nothing cleared, so the slot's old colour and depth are
// loaded. The result is null when the targets could not be made; the slot still counts as
// recording then, and Submit ends it.
VkCommandBuffer VulkanFrames::Commands() {
    Slot& slot = slots_[current_];
    if (!slot.recording) {
        Begin(0, {});
    }
    return slot.framebuffer != VK_NULL_HANDLE ? slot.commands : VK_NULL_HANDLE;
}

// Clears through the render pass's load operation, which is possible only as the frame begins.
// False means that the frame had already begun and nothing was cleared.
bool VulkanFrames::BeginCleared(const VkClearColorValue* color,
                                const VkClearDepthStencilValue* depth) {
    if (slots_[current_].recording) {
        return false;
    }
    // Indexed by attachment, colour 0 and depth 1, whichever of them is cleared. With only a depth
    // value, values[0] stays zero and is ignored.
    VkClearValue values[2]{};
    std::uint32_t clears = 0;
    if (color != nullptr) {
        clears |= kClearColor;
        values[0].color = *color;
    }
    if (depth != nullptr) {
        clears |= kClearDepth;
        values[1].depthStencil = *depth;
    }
    Begin(clears, values);
    return true;
}

void VulkanFrames::Begin(std::uint32_t clears, const VkClearValue (&values)[2]) {
    Slot& slot = slots_[current_];
    slot.recording = true;
    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(slot.commands, &begin);
    // Outside the render pass, as the query reset in Began requires.
    timestamps_.Began(slot.commands);
    // Has to come before the pass is described: it may replace the framebuffer and change width_
    // and height_.
    if (!FollowWindowSize()) {
        return; // no target to draw into: Present reports it
    }
    VkRenderPassBeginInfo pass{};
    pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    pass.renderPass = renderPasses_[clears];
    pass.framebuffer = slot.framebuffer;
    pass.renderArea = {{0, 0}, {width_, height_}};
    pass.clearValueCount = clears != 0 ? 2 : 0;
    pass.pClearValues = values;
    vkCmdBeginRenderPass(slot.commands, &pass, VK_SUBPASS_CONTENTS_INLINE);
    // Dynamic state does not carry over from one command buffer to the next, so each frame starts
    // again with the full target.
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_),
                              0.0f, 1.0f};
    vkCmdSetViewport(slot.commands, 0, 1, &viewport);
    vkCmdSetScissor(slot.commands, 0, 1, &pass.renderArea);
}

// Makes the targets of all slots anew when the window's size has changed or an earlier attempt
// left none. Without a swapchain the wanted size is the current one, so only missing targets bring
// it past the first check. False leaves every slot without a framebuffer, and the next frame tries
// again.
bool VulkanFrames::FollowWindowSize() {
    const FrameSize current{width_, height_};
    FrameSize wanted = current;
    if (swapchain_ != nullptr) {
        int drawableWidth = 0;
        int drawableHeight = 0;
        swapchain_->WindowSize(drawableWidth, drawableHeight);
        wanted = FrameSizeAtBegin(drawableWidth, drawableHeight, current);
    }
    const bool whole = slots_[current_].framebuffer != VK_NULL_HANDLE;
    if (whole && wanted == current) {
        return true;
    }
    // Every frame in flight and every pending upload may use the old targets.
    uploads_.Flush();
    vkDeviceWaitIdle(context_.Device());
    // The device is idle, so every frame before the one now being recorded is done: with serial_
    // at 9, completed_ becomes 8.
    completed_ = serial_ - 1;
    releases_.Retire(completed_);
    // The old size again when the new one cannot be had.
    for (const FrameSize& size : {wanted, current}) {
        width_ = size.width;
        height_ = size.height;
        for (Slot& slot : slots_) {
            DestroyTargets(slot);
        }
        if (std::all_of(slots_.begin(), slots_.end(),
                        [this](Slot& slot) { return CreateTargets(slot); }) &&
            (!keepEachFrame_ || std::all_of(slots_.begin(), slots_.end(),
                                            [this](Slot& slot) { return MakeReadback(slot); }))) {
            // The first layouts are recorded into the uploads, run before this frame.
            return true;
        }
    }
    for (Slot& slot : slots_) {
        DestroyTargets(slot);
    }
    return false;
}

// Hands out the slot's stream memory from front to back; Present starts it again at 0 once the GPU
// has finished with the slot. The offset is good for the current frame only. alignment must not be
// 0, as it is divided by. On kNoRoom nothing is taken, so a smaller request may still fit.
VkDeviceSize VulkanFrames::Stream(const void* data, VkDeviceSize size, VkDeviceSize alignment) {
    Slot& slot = slots_[current_];
    // Rounds up to the next multiple: with 100 bytes used and an alignment of 64, 163 / 64 is 2,
    // so the offset is 128.
    const VkDeviceSize offset = (slot.streamUsed + alignment - 1) / alignment * alignment;
    if (offset + size > kStreamBytes) {
        return kNoRoom;
    }
    std::memcpy(slot.stream.Mapped() + offset, data, size);
    slot.streamUsed = offset + size;
    return offset;
}

VkResult VulkanFrames::ShowIn(SDL_Window* window, bool presentAtOnce) {
    swapchain_ = std::make_unique<VulkanSwapchain>(context_, window, presentAtOnce);
    return swapchain_->Build();
}

// The return value tells whether the frame reached the queue, while presented tells how showing it
// went. A frame can be submitted well and still fail to be shown.
VkResult VulkanFrames::Submit(Slot& slot, VkResult& presented) {
    // Commands also begins a frame in which nothing was drawn, so there is always a render pass to
    // end below. When it gives null, no pass was begun and only the command buffer is ended.
    if (Commands() == VK_NULL_HANDLE) {
        vkEndCommandBuffer(slot.commands);
        slot.recording = false;
        return VK_ERROR_OUT_OF_DEVICE_MEMORY; // the targets could not be made
    }
    const VkCommandBuffer commands = slot.commands;
    vkCmdEndRenderPass(commands);
    // After the pass: a copy is not allowed inside it, and its end has put the colour into
    // TRANSFER_SRC.
    if (keepEachFrame_) {
        RecordKeep(commands, slot);
    }
    presented = VK_SUCCESS;
    std::uint32_t image = 0;
    bool shows = false;
    if (swapchain_ != nullptr) {
        const VkResult acquired = swapchain_->Acquire(slot.acquired, image);
        shows = acquired == VK_SUCCESS || acquired == VK_SUBOPTIMAL_KHR;
        // No image yet, or a swapchain that no longer fits the window, is not reported as an
        // error: the frame is drawn and submitted but not shown. Other failures go to presented,
        // and the frame is still submitted.
        if (shows) {
            swapchain_->RecordBlit(commands, slot.color.Get(), width_, height_, image);
        } else if (acquired != VK_NOT_READY && acquired != VK_ERROR_OUT_OF_DATE_KHR &&
                   acquired != VK_TIMEOUT) {
            presented = acquired;
        }
    }
    timestamps_.Ending(commands);
    vkEndCommandBuffer(commands);
    slot.recording = false;
    // Only transfer work, such as the blit, waits for the window's image; the drawing before it
    // can start at once.
    const VkPipelineStageFlags waitStage = VK_PIPELINE_STAGE_TRANSFER_BIT;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands;
    VkSemaphore rendered = VK_NULL_HANDLE;
    // Only a successful acquire signals slot.acquired, so a frame that is not shown must not wait
    // for it.
    if (shows) {
        rendered = swapchain_->Rendered(image);
        submit.waitSemaphoreCount = 1;
        submit.pWaitSemaphores = &slot.acquired;
        submit.pWaitDstStageMask = &waitStage;
        submit.signalSemaphoreCount = 1;
        submit.pSignalSemaphores = &rendered;
    }
    // The frame may draw what the uploads write.
    VkResult result = uploads_.Flush();
    if (!shows) {
        StampPresent(); // a frame shown nowhere is handed over with its submission
    }
    // When the uploads failed the frame is not submitted, and its fence will never be signalled.
    if (result == VK_SUCCESS) {
        result = vkQueueSubmit(context_.Queue(), 1, &submit, slot.fence);
    }
    timestamps_.Submitted(result == VK_SUCCESS);
    // Set only after the submission, so that KeptFrame never waits for a copy that was not queued.
    if (result == VK_SUCCESS && keepEachFrame_) {
        slot.keptSerial = serial_;
    }
    if (result == VK_SUCCESS && shows) {
        StampPresent();
        presented = swapchain_->Present(image);
    }
    return result;
}

// Ends the current frame and makes the next slot ready. If kFramesInFlight were 2, presenting
// frame 5 would set serial_ to 6, wait for frame 4, whose slot comes next, and set completed_ to
// 4.
VkResult VulkanFrames::Present() {
    Slot& slot = slots_[current_];
    VkResult presented = VK_SUCCESS;
    VkResult result = Submit(slot, presented);
    ++serial_;
    if (serial_ == 2) {
        context_.FramesRunning(); // whatever the layer says from here on, it says per frame
    }
    current_ = (current_ + 1) % kFramesInFlight;
    // The next slot's last frame must be done before its commands and stream
    // are written again.
    Slot& next = slots_[current_];
    if (result == VK_SUCCESS) {
        result = vkWaitForFences(context_.Device(), 1, &next.fence, VK_TRUE, UINT64_MAX);
    }
    if (result != VK_SUCCESS) {
        // Its last frame may still be running, and a slot whose frame was not
        // submitted keeps an unsignalled fence: neither can be used again.
        EndAfterFailedFrame(result);
    }
    // The subtraction is unsigned, so it must wait until a full round of slots has been used.
    if (serial_ > kFramesInFlight) {
        // KeptFrame, ReadPresented or RetireDone may already have seen a newer frame finish;
        // completed_ must not go back.
        completed_ = std::max(completed_, serial_ - kFramesInFlight);
        releases_.Retire(completed_);
    }
    // Only after the wait above: the fence must be unsignalled for the slot's next submission, and
    // the command buffer must not be reset while it is still running.
    vkResetFences(context_.Device(), 1, &next.fence);
    vkResetCommandBuffer(next.commands, 0);
    next.streamUsed = 0;
    return presented;
}

bool VulkanFrames::KeepEachFrame(bool keep) {
    keepEachFrame_ = keep;
    return !keep || std::all_of(slots_.begin(), slots_.end(),
                                [this](Slot& slot) { return MakeReadback(slot); });
}

// Keeps a buffer that is already there; its size still fits because DestroyTargets drops it with
// the old targets. At 4 bytes a pixel, 640x480 needs 1,228,800 bytes.
bool VulkanFrames::MakeReadback(Slot& slot) {
    if (!slot.readback) {
        slot.readback = VulkanBuffer(
            context_, VkDeviceSize(width_) * height_ * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT,
            VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    }
    return static_cast<bool>(slot.readback);
}

// Steps back from the current slot. With 3 slots, current_ 0 and serial_ 7, frame 6 is 1 back and
// in slot (0 + 3 - 1) % 3 = 2. Adding kFramesInFlight keeps the unsigned sum from going below
// zero. Only the last kFramesInFlight frames can be found this way.
VulkanFrames::Slot& VulkanFrames::SlotOf(std::uint64_t serial) {
    const auto back = static_cast<std::uint32_t>(serial_ - serial);
    return slots_[(current_ + kFramesInFlight - back % kFramesInFlight) % kFramesInFlight];
}

// Needs the colour in TRANSFER_SRC and no render pass open. Row length and image height stay 0 in
// the region, which means tightly packed rows; ReadPresented relies on that when it copies the
// whole image in one go.
void VulkanFrames::RecordKeep(VkCommandBuffer commands, Slot& slot) {
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {width_, height_, 1};
    vkCmdCopyImageToBuffer(commands, slot.color.Get(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           slot.readback.Get(), 1, &region);
    // For the host, and before the next copy into the buffer.
    VkMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_HOST_READ_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT,
                         VK_PIPELINE_STAGE_HOST_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 1,
                         &barrier, 0, nullptr, 0, nullptr);
}

// Null with VK_SUCCESS means that the frame was not kept or is out of reach; null with another
// result means that the wait failed. The pointer holds this frame only until its slot is submitted
// again or its targets are destroyed.
const std::uint8_t* VulkanFrames::KeptFrame(std::uint64_t serial, VkResult& result) {
    result = VK_SUCCESS;
    // serial_ itself is not submitted yet. A frame exactly kFramesInFlight back is in the current
    // slot, whose buffer keeps it until the new frame is submitted.
    if (serial == 0 || serial >= serial_ || serial_ - serial > kFramesInFlight) {
        return nullptr;
    }
    Slot& slot = SlotOf(serial);
    // Differs when the frame was submitted while keeping was off, or when the targets have been
    // made anew since.
    if (slot.keptSerial != serial) {
        return nullptr;
    }
    if (serial > completed_) {
        // The last frame submitted (Present waited for the ones before).
        result = vkWaitForFences(context_.Device(), 1, &slot.fence, VK_TRUE, UINT64_MAX);
        if (result != VK_SUCCESS) {
            return nullptr;
        }
        completed_ = serial;
    }
    return slot.readback.Mapped();
}

// Gives the last presented frame in pixels, which must have room for width_ * height_ * 4 bytes. A
// kept copy is used if there is one.
VkResult VulkanFrames::ReadPresented(std::uint8_t* pixels) {
    const std::uint64_t presented = serial_ - 1;
    VkResult result = VK_SUCCESS;
    const std::uint8_t* kept = KeptFrame(presented, result);
    if (result != VK_SUCCESS) {
        return result;
    }
    if (kept == nullptr) {
        // Copied now, after the frame (the uploads wait for all work before them).
        Slot& slot = SlotOf(presented);
        if (!MakeReadback(slot)) {
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        }
        RecordKeep(uploads_.Commands(), slot);
        result = uploads_.Flush();
        if (result != VK_SUCCESS) {
            return result;
        }
        // Relies on Flush having waited for the copy, and so for the frame before it. With
        // keptSerial set, a second read of the same frame finds the copy and makes no new one.
        completed_ = presented;
        slot.keptSerial = presented;
        kept = slot.readback.Mapped();
    }
    const std::size_t bytes = std::size_t(width_) * height_ * 4;
    std::memcpy(pixels, kept, bytes);
    // Makes the result opaque whatever alpha the drawing left: bytes 3, 7, 11 and so on.
    for (std::size_t i = 3; i < bytes; i += 4) {
        pixels[i] = 255;
    }
    return VK_SUCCESS;
}

// The newest frame that may still use an object released now. Uploads not yet flushed count as
// part of the current frame. With serial_ at 9 it is 9 while recording or with uploads pending,
// otherwise 8.
std::uint64_t VulkanFrames::LastUse() const {
    return slots_[current_].recording || uploads_.Pending() ? serial_ : serial_ - 1;
}

// Asks without waiting whether the last submitted frame is done, so that objects can go between
// frames and not only in Present. The fence covers earlier submissions to the same queue as well,
// so one check is enough for all the older frames.
void VulkanFrames::RetireDone() {
    const std::uint64_t last = serial_ - 1;
    if (completed_ < last &&
        vkGetFenceStatus(context_.Device(), SlotOf(last).fence) == VK_SUCCESS) {
        completed_ = last;
    }
    releases_.Retire(completed_);
}

// The buffer is filed under the last frame that may use it, and RetireDone then runs at once, as
// that frame may already be done. The two overloads below work in the same way.
void VulkanFrames::ReleaseLater(VulkanBuffer& buffer) {
    buffer.ReleaseLater(releases_, LastUse());
    RetireDone();
}

void VulkanFrames::ReleaseLater(VulkanImage& image) {
    image.ReleaseLater(releases_, LastUse());
    RetireDone();
}

void VulkanFrames::ReleaseLater(VkPipeline pipeline) {
    releases_.Add(LastUse(), pipeline);
    RetireDone();
}
