#include "shell/GraphicsApi.h"

#include <cstdio>

#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanDeviceFactory.h"
#include "shell/Display.h"

bool UseGraphicsApi(GraphicsApi api, std::uint32_t gpu, std::string& error) {
    if (api == GraphicsApi::OpenGl) {
        SetDeviceFactory({});
        return true;
    }
    const std::vector<std::string> names = VulkanDeviceNames(error);
    if (names.empty()) {
        return false;
    }
    if (gpu >= names.size()) {
        error = "there is no Vulkan device " + std::to_string(gpu) + " (" +
                std::to_string(names.size()) + " found, see --list-gpus)";
        return false;
    }
    SetDeviceFactory([gpu](const GlDeviceParams& gl, std::unique_ptr<Device>& out) {
        VulkanDeviceParams params;
        params.gpu = gpu;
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

std::vector<std::string> GpuList() {
    std::string error;
    const std::vector<std::string> names = VulkanDeviceNames(error);
    if (names.empty()) {
        return {"no Vulkan device: " + error};
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
        lines.push_back(std::to_string(i) + ": " + names[i]);
    }
    return lines;
}
