/*
 * Creates Vulkan buffers and images that each own one memory allocation, and records the barriers
 * that move images between layouts. A constructor creates, allocates and binds in turn; a failure
 * on the way undoes the earlier steps and leaves an empty object, so callers test it with operator
 * bool. Moving transfers the handles. Reset destroys them at once, while ReleaseLater queues them
 * until a given frame is done. The two public barrier functions share Barrier and differ in
 * whether the caller or UseOf supplies the accesses and stages.
 */
#include "platform/vulkan/VulkanMemory.h"

#include <utility>

#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanReleases.h"

namespace {
// Tries the wanted flags first, then the same flags without device-local; null when neither finds
// a type or the allocation fails. DEVICE_LOCAL | HOST_VISIBLE thus falls back to HOST_VISIBLE, and
// DEVICE_LOCAL alone to no demand at all.
VkDeviceMemory Allocate(const VulkanContext& context, const VkMemoryRequirements& needs,
                        VkMemoryPropertyFlags flags) {
    VkMemoryAllocateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    info.allocationSize = needs.size;
    info.memoryTypeIndex = context.MemoryType(needs.memoryTypeBits, flags);
    if (info.memoryTypeIndex == UINT32_MAX) {
        // Device-local is a preference, host visibility is not.
        info.memoryTypeIndex =
            context.MemoryType(needs.memoryTypeBits, flags & ~VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    }
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (info.memoryTypeIndex == UINT32_MAX ||
        vkAllocateMemory(context.Device(), &info, nullptr, &memory) != VK_SUCCESS) {
        return VK_NULL_HANDLE;
    }
    return memory;
}

ImageUse UseOf(VkImageLayout layout) {
    switch (layout) {
    case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
        return {VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT};
    case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL:
        return {VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT};
    // Covers reads in fragment shaders only; sampling in a vertex shader would need its stage
    // added here.
    case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
        return {VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT};
    case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL:
        return {VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT};
    // Depth may be tested and written before or after the fragment shader, so both test stages are
    // named.
    case VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL:
        return {VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT |
                    VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                    VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT};
    // Undefined contents need no earlier write made available, so nothing is waited for. Layouts
    // not listed land here too and would order nothing.
    case VK_IMAGE_LAYOUT_UNDEFINED:
    default:
        return {0, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT};
    }
}
} // namespace

VulkanBuffer::VulkanBuffer(const VulkanContext& context, VkDeviceSize size,
                           VkBufferUsageFlags usage, VkMemoryPropertyFlags flags)
    : device_(context.Device()), size_(size) {
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(device_, &info, nullptr, &buffer_) != VK_SUCCESS) {
        buffer_ = VK_NULL_HANDLE;
        return;
    }
    VkMemoryRequirements needs;
    vkGetBufferMemoryRequirements(device_, buffer_, &needs);
    memory_ = Allocate(context, needs, flags);
    void* mapped = nullptr;
    // The order matters: memory is bound and mapped only once it exists, and mapped only when
    // host-visible was asked for. Otherwise `mapped` stays null, and so does Mapped().
    if (memory_ == VK_NULL_HANDLE ||
        vkBindBufferMemory(device_, buffer_, memory_, 0) != VK_SUCCESS ||
        ((flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) != 0 &&
         vkMapMemory(device_, memory_, 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS)) {
        Reset();
        return;
    }
    mapped_ = static_cast<std::uint8_t*>(mapped);
}

// The move constructor comes through here too, with its members still null, so Reset then destroys
// nothing. The source is left null and its destructor harmless.
VulkanBuffer& VulkanBuffer::operator=(VulkanBuffer&& other) noexcept {
    if (this != &other) {
        Reset();
        device_ = std::exchange(other.device_, VK_NULL_HANDLE);
        buffer_ = std::exchange(other.buffer_, VK_NULL_HANDLE);
        memory_ = std::exchange(other.memory_, VK_NULL_HANDLE);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, nullptr);
    }
    return *this;
}

// Each handle is checked by itself because a constructor may stop with a buffer and no memory.
// Freeing the memory also ends its mapping, so there is no unmap call.
void VulkanBuffer::Reset() {
    if (buffer_ != VK_NULL_HANDLE) {
        vkDestroyBuffer(device_, buffer_, nullptr);
    }
    if (memory_ != VK_NULL_HANDLE) {
        vkFreeMemory(device_, memory_, nullptr);
    }
    buffer_ = VK_NULL_HANDLE;
    memory_ = VK_NULL_HANDLE;
    mapped_ = nullptr;
    size_ = 0;
}

void VulkanBuffer::ReleaseLater(VulkanReleases& releases, std::uint64_t lastUse) {
    releases.Add(lastUse, buffer_);
    releases.Add(lastUse, memory_);
    // The queue owns the handles now; without this the destructor would destroy them a second
    // time, while a frame may still use them.
    Abandon();
}

VulkanImage::VulkanImage(const VulkanContext& context, const VulkanImageDesc& desc)
    : device_(context.Device()), desc_(desc) {
    VkImageCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = desc.format;
    info.extent = {desc.width, desc.height, 1};
    info.mipLevels = desc.levels;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = desc.usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(device_, &info, nullptr, &image_) != VK_SUCCESS) {
        image_ = VK_NULL_HANDLE;
        return;
    }
    VkMemoryRequirements needs;
    vkGetImageMemoryRequirements(device_, image_, &needs);
    memory_ = Allocate(context, needs, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (memory_ == VK_NULL_HANDLE || vkBindImageMemory(device_, image_, memory_, 0) != VK_SUCCESS) {
        Reset();
        return;
    }
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = image_;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = desc.format;
    // Only the view changes: the alpha stored in the image stays as it is.
    if (desc.opaque) {
        view.components.a = VK_COMPONENT_SWIZZLE_ONE;
    }
    view.subresourceRange = {desc.aspect, 0, desc.levels, 0, 1};
    if (vkCreateImageView(device_, &view, nullptr, &view_) != VK_SUCCESS) {
        // A failed create leaves no handle to rely on, and Reset destroys a view that is not null.
        view_ = VK_NULL_HANDLE;
        Reset();
    }
}

VulkanImage& VulkanImage::operator=(VulkanImage&& other) noexcept {
    if (this != &other) {
        Reset();
        device_ = std::exchange(other.device_, VK_NULL_HANDLE);
        image_ = std::exchange(other.image_, VK_NULL_HANDLE);
        memory_ = std::exchange(other.memory_, VK_NULL_HANDLE);
        view_ = std::exchange(other.view_, VK_NULL_HANDLE);
        desc_ = other.desc_;
    }
    return *this;
}

// Goes from the dependent to what it depends on: the view, its image, then the memory behind it.
void VulkanImage::Reset() {
    if (view_ != VK_NULL_HANDLE) {
        vkDestroyImageView(device_, view_, nullptr);
    }
    if (image_ != VK_NULL_HANDLE) {
        vkDestroyImage(device_, image_, nullptr);
    }
    if (memory_ != VK_NULL_HANDLE) {
        vkFreeMemory(device_, memory_, nullptr);
    }
    view_ = VK_NULL_HANDLE;
    image_ = VK_NULL_HANDLE;
    memory_ = VK_NULL_HANDLE;
}

void VulkanImage::ReleaseLater(VulkanReleases& releases, std::uint64_t lastUse) {
    releases.Add(lastUse, view_);
    releases.Add(lastUse, image_);
    releases.Add(lastUse, memory_);
    Abandon();
}

namespace {
void Barrier(VkCommandBuffer commands, VkImage image, const VkImageSubresourceRange& range,
             VkImageLayout from, VkImageLayout to, ImageUse before, ImageUse after) {
    VkImageMemoryBarrier barrier{};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.srcAccessMask = before.access;
    barrier.dstAccessMask = after.access;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    // No queue family takes over the image; the barrier changes layout and orders accesses only.
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = range;
    vkCmdPipelineBarrier(commands, before.stage, after.stage, 0, 0, nullptr, 0, nullptr, 1,
                         &barrier);
}
} // namespace

// For layout changes whose accesses and stages UseOf cannot tell from the layouts alone; the
// caller states both sides.
void ChangeColorLayout(VkCommandBuffer commands, VkImage image, VkImageLayout from,
                       VkImageLayout to, ImageUse before, ImageUse after) {
    Barrier(commands, image, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}, from, to, before, after);
}

// For an upload, UNDEFINED to TRANSFER_DST waits for nothing and discards the old pixels;
// TRANSFER_DST to SHADER_READ_ONLY then makes the transfer's writes visible to fragment shader
// reads.
void TransitionImage(VkCommandBuffer commands, VkImage image, VkImageAspectFlags aspect,
                     VkImageLayout from, VkImageLayout to, std::uint32_t firstLevel,
                     std::uint32_t levels) {
    Barrier(commands, image, {aspect, firstLevel, levels, 0, 1}, from, to, UseOf(from), UseOf(to));
}
