/*
 * Checks whether the requested graphics API and GPU can be used, and lists what the machine
 * offers. The check and the list both number Vulkan devices by their place in VulkanDeviceNames,
 * so a number printed by the list is the one the check accepts. OpenGL is not tried in the check;
 * the list does start it, through ProbeGlRenderer.
 */
#include "shell/GraphicsApi.h"

#include "platform/vulkan/VulkanContext.h"
#include "shell/GlRenderer.h"

#include <cstdio>
#include <optional>

bool GraphicsApiAvailable(GraphicsApi api, std::uint32_t gpu, std::string& error) {
    if (api == GraphicsApi::OpenGl) {
        return true;
    }
    const std::vector<std::string> names = VulkanDeviceNames(error);
    if (names.empty()) {
        return false;
    }
    // Indices start at 0: with two devices, 0 and 1 pass and 2 is refused.
    if (gpu >= names.size()) {
        error = "there is no Vulkan device " + std::to_string(gpu) + " (" +
                std::to_string(names.size()) + " found, see --list-gpus)";
        return false;
    }
    return true;
}

namespace {

// "llvmpipe (LLVM 15.0.6, 256 bits) (OpenGL 4.5, Mesa 22.3.6)": the renderer,
// the API and what the driver names of itself.
std::string GlRendererText(const DeviceIdentity& gl) {
    std::string driver;
    for (const std::string& word : {gl.driver, gl.driverVersion}) {
        // Unknown parts are dropped; if both are, the comma goes too.
        if (word != "unknown") {
            driver += (driver.empty() ? "" : " ") + word;
        }
    }
    return gl.device + " (" + ApiTitle(gl) + (driver.empty() ? "" : ", " + driver) + ")";
}

} // namespace

GpuListing GpuList() {
    GpuListing listing;
    std::string why;
    const std::vector<std::string> names = VulkanDeviceNames(why);
    if (names.empty()) {
        listing.lines.push_back("Vulkan devices: none found: " + why);
    } else {
        listing.lines.emplace_back("Vulkan devices:");
        for (std::size_t i = 0; i < names.size(); ++i) {
            listing.lines.push_back("  " + std::to_string(i) + ": " + names[i]);
        }
    }
    // The Vulkan reason is already copied into its line, so why can be reused.
    const std::optional<DeviceIdentity> gl = ProbeGlRenderer(why);
    listing.lines.push_back("OpenGL renderer: " + (gl ? GlRendererText(*gl) : "none: " + why));
    listing.found = !names.empty() || gl.has_value();
    return listing;
}

int PrintGpuList() {
    const GpuListing listing = GpuList();
    for (const std::string& line : listing.lines) {
        std::printf("%s\n", line.c_str());
    }
    return listing.found ? 0 : 1;
}

bool ReportGraphicsApiAvailable(const char* program, GraphicsApi api, std::uint32_t gpu,
                                bool allApis, bool gpuChosen) {
    // A GPU number names a Vulkan device, so Vulkan is checked here even when api is OpenGL.
    const bool vulkanAsked = allApis && gpuChosen;
    std::string error;
    if (GraphicsApiAvailable(vulkanAsked ? GraphicsApi::Vulkan : api, gpu, error)) {
        return true;
    }
    // OpenGL never fails the check, so without vulkanAsked the failure comes from Vulkan.
    const std::string asked = vulkanAsked ? "--gpu " + std::to_string(gpu) : "--api vulkan";
    std::fprintf(stderr, "%s: %s: %s\n", program, asked.c_str(), error.c_str());
    return false;
}
