/*
 * Stores each handle as a type tag and 64 plain bits, so that one vector can hold buffers, images,
 * views, memory and pipelines in the order they came. The Add overloads supply the tag and go
 * through Push. Retire and the destructor hand entries to Destroy, which turns the bits back into
 * the handle type the tag names.
 */
#include "platform/vulkan/VulkanReleases.h"

namespace {
// These handles are pointers on some platforms and 64-bit integers on others; reinterpret_cast
// accepts both.
template <typename Handle> std::uint64_t Bits(Handle handle) {
    return reinterpret_cast<std::uint64_t>(handle);
}
template <typename Handle> Handle As(std::uint64_t bits) {
    return reinterpret_cast<Handle>(bits);
}
} // namespace

VulkanReleases::VulkanReleases(VkDevice device) : device_(device) {
    objects_.reserve(kReservedObjects);
}

VulkanReleases::~VulkanReleases() {
    // No serial is checked here, so the device must have finished its work by now.
    for (const Object& object : objects_) {
        Destroy(object);
    }
}

void VulkanReleases::Add(std::uint64_t lastUse, VkBuffer buffer) {
    Push(lastUse, VK_OBJECT_TYPE_BUFFER, Bits(buffer));
}

void VulkanReleases::Add(std::uint64_t lastUse, VkImage image) {
    Push(lastUse, VK_OBJECT_TYPE_IMAGE, Bits(image));
}

void VulkanReleases::Add(std::uint64_t lastUse, VkImageView view) {
    Push(lastUse, VK_OBJECT_TYPE_IMAGE_VIEW, Bits(view));
}

void VulkanReleases::Add(std::uint64_t lastUse, VkDeviceMemory memory) {
    Push(lastUse, VK_OBJECT_TYPE_DEVICE_MEMORY, Bits(memory));
}

void VulkanReleases::Add(std::uint64_t lastUse, VkPipeline pipeline) {
    Push(lastUse, VK_OBJECT_TYPE_PIPELINE, Bits(pipeline));
}

void VulkanReleases::Push(std::uint64_t lastUse, VkObjectType type, std::uint64_t handle) {
    if (handle != 0) {
        objects_.push_back({lastUse, type, handle});
    }
}

void VulkanReleases::Retire(std::uint64_t completed) {
    // Kept in place, in order; the vector keeps its room.
    std::size_t kept = 0;
    // With last uses 5, 7, 6 and `completed` 6, the first and third are destroyed and 7 moves to
    // slot 0.
    for (const Object& object : objects_) {
        if (object.lastUse <= completed) {
            Destroy(object);
        } else {
            objects_[kept++] = object;
        }
    }
    objects_.resize(kept);
}

void VulkanReleases::Destroy(const Object& object) const {
    switch (object.type) {
    case VK_OBJECT_TYPE_BUFFER:
        vkDestroyBuffer(device_, As<VkBuffer>(object.handle), nullptr);
        break;
    case VK_OBJECT_TYPE_IMAGE:
        vkDestroyImage(device_, As<VkImage>(object.handle), nullptr);
        break;
    case VK_OBJECT_TYPE_IMAGE_VIEW:
        vkDestroyImageView(device_, As<VkImageView>(object.handle), nullptr);
        break;
    case VK_OBJECT_TYPE_DEVICE_MEMORY:
        vkFreeMemory(device_, As<VkDeviceMemory>(object.handle), nullptr);
        break;
    case VK_OBJECT_TYPE_PIPELINE:
        vkDestroyPipeline(device_, As<VkPipeline>(object.handle), nullptr);
        break;
    // A new Add overload needs its own case above, or its objects would leave the list without
    // being destroyed.
    default:
        break;
    }
}
