/*
 * Routes device creation to the OpenGL or Vulkan factory; choice.maxCodePath is not read here, as
 * the caller passes that limit in params.
 */
#include "shell/DeviceOnApi.h"

#include <cstdio>
#include <string>

#include "platform/vulkan/VulkanDeviceFactory.h"

Result CreateDeviceOn(const DeviceChoice& choice, const GlDeviceParams& params, bool presentAtOnce,
                      std::unique_ptr<Device>& out) {
    if (choice.api == GraphicsApi::OpenGl) {
        return CreateGlDevice(params, out);
    }
    VulkanDeviceParams vulkan;
    // Copies just the shared base part, before the assignments below so that it cannot overwrite
    // them.
    static_cast<DeviceParams&>(vulkan) = params;
    vulkan.window = choice.shown ? params.window : nullptr;
    vulkan.gpu = choice.gpu;
    vulkan.presentAtOnce = presentAtOnce;
    std::string reason;
    const Result result = CreateVulkanDevice(vulkan, out, &reason);
    if (Failed(result)) {
        std::fprintf(stderr, "Orvanta device: Vulkan: %s\n", reason.c_str());
    }
    return result;
}
