/*
 * Builds the device in stages: it checks the size and depth format, makes the context, hands that
 * to the backend, initialises it, shows it in the window if there is one, and puts a DeviceFront
 * over it. The first stage to fail leaves a one-line reason and skips the rest, so the caller gets
 * a device only when all have succeeded. VulkanBackendOf goes the other way, from the front to the
 * backend.
 */
#include "platform/vulkan/VulkanDeviceFactory.h"

#include "platform/DeviceFront.h"
#include "platform/DeviceRules.h"
#include "platform/StartupClock.h"
#include "platform/vulkan/VulkanDevice.h"

Result CreateVulkanDevice(const VulkanDeviceParams& params, std::unique_ptr<Device>& out,
                          std::string* error) {
    // Emptied first, so that a failed call leaves null and not the caller's earlier device.
    out.reset();
    std::string reason;
    const bool depthOk = params.depthFormat == Format::D16 || params.depthFormat == Format::D24X8;
    // Each side may be 1 to 16384: 16384 passes, 16385 does not.
    if (params.width == 0 || params.height == 0 || params.width > 16384 || params.height > 16384 ||
        !depthOk) {
        reason = "bad frame size or depth format";
    } else {
        std::unique_ptr<VulkanContext> context;
        {
            const StartupStepScope step(StartupStep::WindowAndContext);
            context = VulkanContext::Create(
                {params.validation || ValidationRequestedByEnvironment(),
                 BestPracticesRequestedByEnvironment(), params.gpu, params.window},
                reason);
        }
        if (context != nullptr) {
            auto backend = std::make_unique<VulkanDevice>(
                std::move(context), params.width, params.height, params.depthFormat,
                params.pipelineCacheFile, params.spirvCacheDirectory);
            if (!backend->Initialise()) {
                reason = "the Vulkan frames, pipeline layout or samplers could not be made";
            } else if (const VkResult shown =
                           params.window != nullptr
                               ? backend->ShowIn(params.window, params.presentAtOnce)
                               : VK_SUCCESS;
                       shown != VK_SUCCESS) {
                reason = "the window's swapchain could not be made (" +
                         std::to_string(static_cast<int>(shown)) + ")";
            } else {
                out = std::make_unique<DeviceFront>(std::move(backend),
                                                    NewDeviceCaps(params.maxCodePath),
                                                    params.softwareVertexProcessing);
                return kOk;
            }
        }
    }
    if (error != nullptr) {
        *error = reason;
    }
    // The text also picks the result code, so it must match the one set above: a width of 0 gives
    // kInvalidCall, a failed context kFail.
    return reason == "bad frame size or depth format" ? kInvalidCall : kFail;
}

// Null for a null device too, since a dynamic_cast of null gives null.
const VulkanDevice* VulkanBackendOf(const Device* device) {
    const auto* front = dynamic_cast<const DeviceFront*>(device);
    return front != nullptr ? dynamic_cast<const VulkanDevice*>(&front->Backend()) : nullptr;
}

VulkanDevice* VulkanBackendOf(Device* device) {
    const auto* front = dynamic_cast<const DeviceFront*>(device);
    return front != nullptr ? dynamic_cast<VulkanDevice*>(&front->Backend()) : nullptr;
}
