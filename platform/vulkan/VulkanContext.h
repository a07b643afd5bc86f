#pragma once

// The Vulkan objects every other part of the backend stands on: instance
// (with the Khronos validation layer and a messenger that counts what it
// reports, when asked), the chosen physical device, the device with one
// graphics queue and a command pool. Given a window, also the window's surface
// (through SDL), a queue that presents to it and the swapchain extension.

#include <SDL.h>
#include <vulkan/vulkan.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceIdentity.h"

struct VulkanContextOptions {
    bool validation = false;       // VK_LAYER_KHRONOS_validation with synchronization checks
    bool bestPractices = false;    // with validation: the layer's best-practices advice too
    std::uint32_t deviceIndex = 0; // among the physical devices, in the loader's order
    SDL_Window* window = nullptr;  // created with SDL_WINDOW_VULKAN; null: offscreen only
};

class VulkanContext {
  public:
    // Null with the reason in `error` when there is no Vulkan, no such device
    // or the device cannot be made.
    static std::unique_ptr<VulkanContext> Create(const VulkanContextOptions& options,
                                                 std::string& error);
    ~VulkanContext();
    VulkanContext(const VulkanContext&) = delete;
    VulkanContext& operator=(const VulkanContext&) = delete;

    VkInstance Instance() const { return instance_; }
    VkPhysicalDevice Physical() const { return physical_; }
    VkDevice Device() const { return device_; }
    VkQueue Queue() const { return queue_; }
    std::uint32_t QueueFamily() const { return queueFamily_; }
    VkCommandPool CommandPool() const { return pool_; }
    // The window's surface; VK_NULL_HANDLE without a window.
    VkSurfaceKHR Surface() const { return surface_; }
    const VkPhysicalDeviceProperties& Properties() const { return properties_; }
    // The chosen device and its driver as they name themselves.
    DeviceIdentity Identity() const;
    PFN_vkCmdPushDescriptorSetKHR PushDescriptorSet() const { return pushDescriptorSet_; }
    // vkCmdSetCullModeEXT when the device offers VK_EXT_extended_dynamic_state, else null.
    PFN_vkCmdSetCullModeEXT SetCullMode() const { return setCullMode_; }

    // A memory type allowed by `typeBits` with `flags`; UINT32_MAX when none.
    std::uint32_t MemoryType(std::uint32_t typeBits, VkMemoryPropertyFlags flags) const;

    // What the validation layer reported so far (both 0 without it).
    std::uint32_t ValidationErrors() const { return messages_.errors; }
    std::uint32_t ValidationWarnings() const { return messages_.warnings; }
    bool Validating() const { return messenger_ != VK_NULL_HANDLE; }
    // From now on best-practices advice counts as given in frames: the
    // frames call it once their first frame is done, so that what one
    // frame does again in the next shows apart from what loading did once.
    void FramesRunning() { messages_.framesRunning = true; }

    struct MessageCounts {
        std::uint32_t errors = 0;
        std::uint32_t warnings = 0;
        // Best-practices advice, counted apart from the errors and warnings.
        std::uint32_t adviceLoading = 0;
        std::uint32_t adviceInFrames = 0;
        bool framesRunning = false;
        bool bestPractices = false;
    };

  private:
    VulkanContext() = default;
    bool CreateInstance(const VulkanContextOptions& options, std::string& error);
    bool PickDevice(std::uint32_t index, std::string& error);
    bool CreateDevice(std::string& error);

    VkInstance instance_ = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    VkSurfaceKHR surface_ = VK_NULL_HANDLE;
    VkPhysicalDevice physical_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    std::uint32_t queueFamily_ = 0;
    VkCommandPool pool_ = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties properties_{};
    VkPhysicalDeviceMemoryProperties memory_{};
    PFN_vkCmdPushDescriptorSetKHR pushDescriptorSet_ = nullptr;
    PFN_vkCmdSetCullModeEXT setCullMode_ = nullptr;
    MessageCounts messages_;
};

// The names of the Vulkan devices, in the order of --gpu; empty with the
// reason in `error` when Vulkan cannot be started.
std::vector<std::string> VulkanDeviceNames(std::string& error);

// Asks for the validation layer when ORVANTA_VULKAN_VALIDATION is set to 1,
// and for its best-practices advice too when it is set to best-practices.
bool ValidationRequestedByEnvironment();
bool BestPracticesRequestedByEnvironment();
