/*
 * Batches copy commands and the bytes they move into one command buffer and one mapped staging
 * arena, then runs them as a single submission. Create must succeed first. Stage reserves arena
 * space and gets the command buffer from Commands, which opens the batch on first use and
 * otherwise adds a barrier after the earlier copies. Flush closes the batch, submits it and waits
 * for the queue to go idle, and that wait is what lets the arena and command buffer be reused or
 * freed.
 */
#include "platform/vulkan/VulkanUploads.h"

#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanLoss.h"

namespace {
// Vulkan wants a buffer offset in an image copy to be a multiple of the texel size; 16 satisfies
// 1, 2, 4, 8 and 16 byte texels.
constexpr VkDeviceSize kStagingAlignment = 16;

// Every stage a frame or a batch touches memory in, and its accesses: the
// batch comes after all of them and before all of them (named one by one,
// as ALL_COMMANDS would also wait for stages nothing here uses).
constexpr VkPipelineStageFlags kFrameStages =
    VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT |
    VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
    VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT |
    VK_PIPELINE_STAGE_TRANSFER_BIT;
// Only writes belong in a source access mask: earlier reads need just the execution order that the
// stage masks give.
constexpr VkAccessFlags kFrameWrites = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
                                       VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT |
                                       VK_ACCESS_TRANSFER_WRITE_BIT;
constexpr VkAccessFlags kFrameAccesses =
    kFrameWrites | VK_ACCESS_VERTEX_ATTRIBUTE_READ_BIT | VK_ACCESS_UNIFORM_READ_BIT |
    VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT |
    VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_TRANSFER_READ_BIT;

// A global memory barrier covers all buffers and images at once but changes no image layout, so
// layout transitions have to be recorded separately.
void Barrier(VkCommandBuffer commands, VkPipelineStageFlags from, VkAccessFlags written,
             VkPipelineStageFlags to, VkAccessFlags accessed) {
    VkMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
    barrier.srcAccessMask = written;
    barrier.dstAccessMask = accessed;
    vkCmdPipelineBarrier(commands, from, to, 0, 1, &barrier, 0, nullptr, 0, nullptr);
}
} // namespace

VulkanUploads::~VulkanUploads() {
    // Flush leaves the queue idle, so the command buffer is no longer pending when it is freed.
    Flush();
    if (commands_ != VK_NULL_HANDLE) {
        vkFreeCommandBuffers(context_.Device(), context_.CommandPool(), 1, &commands_);
    }
}

bool VulkanUploads::Create() {
    VkCommandBufferAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocate.commandPool = context_.CommandPool();
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    if (vkAllocateCommandBuffers(context_.Device(), &allocate, &commands_) != VK_SUCCESS) {
        commands_ = VK_NULL_HANDLE;
        return false;
    }
    // The arena is a copy source for uploads and a destination for read-backs. Coherent memory
    // spares explicit flushes and invalidates of the mapped bytes.
    arena_ = VulkanBuffer(
        context_, kArenaBytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    return static_cast<bool>(arena_);
}

VkCommandBuffer VulkanUploads::Commands() {
    if (!recording_) {
        recording_ = true;
        VkCommandBufferBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(commands_, &begin);
        // After everything submitted before: frames may still read what this rewrites.
        Barrier(commands_, kFrameStages, kFrameWrites, kFrameStages, kFrameAccesses);
    } else {
        // After the copies before it in the batch.
        Barrier(commands_, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT,
                VK_PIPELINE_STAGE_TRANSFER_BIT,
                VK_ACCESS_TRANSFER_READ_BIT | VK_ACCESS_TRANSFER_WRITE_BIT);
    }
    return commands_;
}

bool VulkanUploads::Stage(VkDeviceSize size, Staging& staging) {
    // Rounds up to the next multiple of the alignment: with 20 bytes used, (20 + 15) / 16 * 16
    // gives 32.
    VkDeviceSize offset = (used_ + kStagingAlignment - 1) / kStagingAlignment * kStagingAlignment;
    if (offset + size > arena_.Size()) {
        if (Flush() != VK_SUCCESS) {
            return false;
        }
        // The flushed copies have finished with the arena, so it can be filled from the start, or
        // replaced by a larger one, which is then kept for later batches.
        offset = 0;
        if (size > arena_.Size()) {
            arena_ = VulkanBuffer(
                context_, size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
            if (!arena_) {
                return false;
            }
        }
    }
    used_ = offset + size;
    staging.commands = Commands();
    staging.buffer = arena_.Get();
    staging.offset = offset;
    staging.bytes = arena_.Mapped() + offset;
    return true;
}

VkResult VulkanUploads::Flush() {
    if (!recording_) {
        return VK_SUCCESS;
    }
    // Cleared before the submit, so the next Commands call opens a new batch whatever the result.
    // Resetting the offset erases nothing: read-back bytes stay in the arena until a later Stage
    // hands out the same range.
    recording_ = false;
    used_ = 0;
    // Everything after waits for it, and the host reads what it copied out.
    Barrier(commands_, kFrameStages, kFrameWrites, kFrameStages | VK_PIPELINE_STAGE_HOST_BIT,
            kFrameAccesses | VK_ACCESS_HOST_READ_BIT);
    vkEndCommandBuffer(commands_);
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands_;
    ++runs_;
    VkResult result = vkQueueSubmit(context_.Queue(), 1, &submit, VK_NULL_HANDLE);
    if (result == VK_SUCCESS) {
        result = vkQueueWaitIdle(context_.Queue());
    }
    // A lost device ends here, before its commands are reset under the driver.
    EndIfLost(result);
    // Resetting a single buffer needs a command pool created with
    // VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT.
    vkResetCommandBuffer(commands_, 0);
    return result;
}
