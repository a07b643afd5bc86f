#include "shell/GraphicsApi.h"

#include <cstdio>

#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanDeviceFactory.h"
#include "shell/Display.h"

bool UseGraphicsApi(GraphicsApi api, std::string& error) {
    if (api == GraphicsApi::OpenGl) {
        SetDeviceFactory({});
        return true;
    }
    if (VulkanDeviceNames(error).empty()) {
        return false;
    }
    SetDeviceFactory([](const GlDeviceParams& gl, std::unique_ptr<Device>& out) {
        VulkanDeviceParams params;
        params.width = gl.width;
        params.height = gl.height;
        params.depthFormat = gl.depthFormat;
        params.softwareVertexProcessing = gl.softwareVertexProcessing;
        std::string reason;
        const Result result = CreateVulkanDevice(params, out, &reason);
        if (Failed(result)) {
            std::fprintf(stderr, "Orvanta device: Vulkan: %s\n", reason.c_str());
        }
        return result;
    });
    return true;
}
