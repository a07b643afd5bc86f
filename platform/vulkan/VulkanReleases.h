#pragma once

// Vulkan objects whose owner is gone while a frame that may still use them
// is in flight. Each waits here with the serial of the last frame that may
// use it and is destroyed by Retire once that frame is known to be done, or
// by the destructor when the device ends (after the caller has waited for
// it). The list is the objects' only owner from Add on.
//
// Its room is reserved up front and kept: a frame that ends a few objects
// allocates nothing (only more than kReservedObjects waiting at once grow it).

#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

class VulkanReleases {
  public:
    static constexpr std::size_t kReservedObjects = 4096;

    explicit VulkanReleases(VkDevice device);
    ~VulkanReleases();
    VulkanReleases(const VulkanReleases&) = delete;
    VulkanReleases& operator=(const VulkanReleases&) = delete;

    // Objects are destroyed in the order they were added (a view before its
    // image, an image or buffer before its memory). Null handles are skipped.
    void Add(std::uint64_t lastUse, VkBuffer buffer);
    void Add(std::uint64_t lastUse, VkImage image);
    void Add(std::uint64_t lastUse, VkImageView view);
    void Add(std::uint64_t lastUse, VkDeviceMemory memory);
    void Add(std::uint64_t lastUse, VkPipeline pipeline);

    // Destroys the objects whose last frame is `completed` or older.
    void Retire(std::uint64_t completed);
    std::size_t Waiting() const { return objects_.size(); }

  private:
    struct Object {
        std::uint64_t lastUse;
        VkObjectType type;
        std::uint64_t handle;
    };
    void Push(std::uint64_t lastUse, VkObjectType type, std::uint64_t handle);
    void Destroy(const Object& object) const;

    VkDevice device_;
    std::vector<Object> objects_;
};
