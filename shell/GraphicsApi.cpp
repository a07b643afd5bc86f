#include "shell/GraphicsApi.h"

#include "platform/vulkan/VulkanContext.h"

#include <cstdio>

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

void PrintGpuList() {
    for (const std::string& line : GpuList()) {
        std::printf("%s\n", line.c_str());
    }
}

bool ReportGraphicsApiAvailable(const char* program, GraphicsApi api, std::uint32_t gpu) {
    std::string error;
    if (GraphicsApiAvailable(api, gpu, error)) {
        return true;
    }
    std::fprintf(stderr, "%s: --api vulkan: %s\n", program, error.c_str());
    return false;
}
