/*
 * Looks for an OpenGL backend first and then a Vulkan one, and returns that backend's answer, or a
 * default Presentation when neither matches.
 */
#include "shell/DevicePresentation.h"

#include "platform/gl/GlDevice.h"
#include "platform/gl/GlDeviceFactory.h"
#include "platform/vulkan/VulkanDevice.h"
#include "platform/vulkan/VulkanDeviceFactory.h"

Presentation HowPresented(const Device* device) {
    if (const GlDevice* gl = GlBackendOf(device)) {
        return gl->HowPresented();
    }
    if (const VulkanDevice* vulkan = VulkanBackendOf(device)) {
        return vulkan->HowPresented();
    }
    return {};
}
