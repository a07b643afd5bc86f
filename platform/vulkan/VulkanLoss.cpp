#include "platform/vulkan/VulkanLoss.h"

#include "platform/window/DisplayLoss.h"

VkResult EndIfLost(VkResult result) {
    if (result == VK_ERROR_DEVICE_LOST) {
        // Nothing drawn through it can come back.
        EndAfterLoss("the Vulkan device");
    }
    if (result == VK_ERROR_SURFACE_LOST_KHR) {
        EndAfterLoss("the window's Vulkan surface");
    }
    return result;
}
