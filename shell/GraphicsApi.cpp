#include "shell/GraphicsApi.h"

#include "platform/vulkan/VulkanContext.h"

bool GraphicsApiAvailable(GraphicsApi api, std::uint32_t gpu, std::string& error) {
    if (api == GraphicsApi::OpenGl) {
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
