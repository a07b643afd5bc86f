/*
 * Turns Vulkan results that a frame cannot recover from into the end of the process, passing
 * EndAfterLoss or EndAfterFailure the words that name the cause.
 */
#include "platform/vulkan/VulkanLoss.h"

#include <string>

#include "platform/window/DisplayLoss.h"

namespace {
std::string FailureName(VkResult result) {
    switch (result) {
    case VK_ERROR_OUT_OF_HOST_MEMORY:
        return "out of host memory";
    case VK_ERROR_OUT_OF_DEVICE_MEMORY:
        return "out of device memory";
    default:
        return "VkResult " + std::to_string(static_cast<int>(result));
    }
}
} // namespace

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

void EndAfterFailedFrame(VkResult result) {
    // A lost device or surface ends here under its own name, so the line below words the other
    // failures.
    EndIfLost(result);
    EndAfterFailure("a Vulkan frame could not be submitted (" + FailureName(result) + ")");
}
