#pragma once

// The work done outside the frames (texture and buffer uploads, their
// read-backs, first layouts), recorded into one command buffer with the
// bytes it copies in one host-visible staging arena, and run as one
// submission with one wait: when the arena has no room left, before a frame
// is submitted, for a read-back (whose bytes are in the arena after Flush),
// and when the device ends.
//
// The batch waits for all work submitted before it and all work after waits
// for it. Each Stage or Commands call starts a copy that is ordered after the
// copies before it in the batch, so writes and reads of one resource keep
// their order.

#include <vulkan/vulkan.h>

#include <cstdint>

#include "platform/vulkan/VulkanMemory.h"

class VulkanContext;

class VulkanUploads {
  public:
    static constexpr VkDeviceSize kArenaBytes = 16u << 20;

    explicit VulkanUploads(VulkanContext& context) : context_(context) {}
    // Runs what is recorded.
    ~VulkanUploads();
    VulkanUploads(const VulkanUploads&) = delete;
    VulkanUploads& operator=(const VulkanUploads&) = delete;

    bool Create();

    struct Staging {
        VkCommandBuffer commands = VK_NULL_HANDLE;
        VkBuffer buffer = VK_NULL_HANDLE; // the arena
        VkDeviceSize offset = 0;
        std::uint8_t* bytes = nullptr; // the arena at `offset`, mapped
    };
    // `size` bytes of the arena and the command buffer to record their copy
    // into. What is recorded runs first when the arena has no room (a copy
    // larger than the arena gets a larger one); false when no room could be had.
    bool Stage(VkDeviceSize size, Staging& staging);
    // The command buffer for work that copies no bytes of its own.
    VkCommandBuffer Commands();
    // Something is recorded and has not run yet.
    bool Pending() const { return recording_; }
    // Runs what is recorded and waits for the queue to be idle.
    VkResult Flush();
    // Submissions made so far.
    std::uint32_t Runs() const { return runs_; }

  private:
    VulkanContext& context_;
    VkCommandBuffer commands_ = VK_NULL_HANDLE;
    VulkanBuffer arena_;
    VkDeviceSize used_ = 0;
    bool recording_ = false;
    std::uint32_t runs_ = 0;
};
