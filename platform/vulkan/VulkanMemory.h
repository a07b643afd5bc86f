#pragma once

// Buffers and images with their own memory, freed with them. Host-visible
// buffers stay mapped for their whole life.

#include <vulkan/vulkan.h>

#include <cstdint>

class VulkanContext;
class VulkanReleases;

class VulkanBuffer {
  public:
    VulkanBuffer() = default;
    // `flags`: the memory's properties; a HOST_VISIBLE buffer is mapped.
    VulkanBuffer(const VulkanContext& context, VkDeviceSize size, VkBufferUsageFlags usage,
                 VkMemoryPropertyFlags flags);
    ~VulkanBuffer() { Reset(); }
    VulkanBuffer(VulkanBuffer&& other) noexcept { *this = static_cast<VulkanBuffer&&>(other); }
    VulkanBuffer& operator=(VulkanBuffer&& other) noexcept;

    explicit operator bool() const { return buffer_ != VK_NULL_HANDLE; }
    VkBuffer Get() const { return buffer_; }
    VkDeviceSize Size() const { return size_; }
    std::uint8_t* Mapped() const { return mapped_; }
    void Reset();
    // Hands the handles to `releases`, to be destroyed after frame `lastUse`.
    void ReleaseLater(VulkanReleases& releases, std::uint64_t lastUse);
    // Forgets the handles without destroying them (their device is gone).
    void Abandon() { buffer_ = VK_NULL_HANDLE, memory_ = VK_NULL_HANDLE, mapped_ = nullptr; }

  private:
    VkDevice device_ = VK_NULL_HANDLE;
    VkBuffer buffer_ = VK_NULL_HANDLE;
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
    VkDeviceSize size_ = 0;
    std::uint8_t* mapped_ = nullptr;
};

struct VulkanImageDesc {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t levels = 1;
    VkFormat format = VK_FORMAT_B8G8R8A8_UNORM;
    VkImageUsageFlags usage = 0;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    // The view reads alpha as 1 (a texture without alpha).
    bool opaque = false;
};

// A 2D image in device-local memory with a view of all its levels.
class VulkanImage {
  public:
    VulkanImage() = default;
    VulkanImage(const VulkanContext& context, const VulkanImageDesc& desc);
    ~VulkanImage() { Reset(); }
    VulkanImage(VulkanImage&& other) noexcept { *this = static_cast<VulkanImage&&>(other); }
    VulkanImage& operator=(VulkanImage&& other) noexcept;

    explicit operator bool() const { return view_ != VK_NULL_HANDLE; }
    VkImage Get() const { return image_; }
    VkImageView View() const { return view_; }
    const VulkanImageDesc& Desc() const { return desc_; }
    void Reset();
    // Hands the handles to `releases`, to be destroyed after frame `lastUse`.
    void ReleaseLater(VulkanReleases& releases, std::uint64_t lastUse);
    // Forgets the handles without destroying them (their device is gone).
    void Abandon() { image_ = VK_NULL_HANDLE, memory_ = VK_NULL_HANDLE, view_ = VK_NULL_HANDLE; }

  private:
    VkDevice device_ = VK_NULL_HANDLE;
    VkImage image_ = VK_NULL_HANDLE;
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
    VkImageView view_ = VK_NULL_HANDLE;
    VulkanImageDesc desc_;
};

// One side of a layout change: the accesses and stages it orders.
struct ImageUse {
    VkAccessFlags access;
    VkPipelineStageFlags stage;
};

// Records a layout change of a colour image's first level between the given uses.
void ChangeColorLayout(VkCommandBuffer commands, VkImage image, VkImageLayout from,
                       VkImageLayout to, ImageUse before, ImageUse after);

// Records a layout change of `levels` levels from `firstLevel` with the
// access masks and stages that the two layouts imply.
void TransitionImage(VkCommandBuffer commands, VkImage image, VkImageAspectFlags aspect,
                     VkImageLayout from, VkImageLayout to, std::uint32_t firstLevel = 0,
                     std::uint32_t levels = VK_REMAINING_MIP_LEVELS);
