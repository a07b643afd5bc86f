#pragma once

// Creation of the Vulkan device: offscreen frames, shown in a window through
// a swapchain when it is given one.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Device.h"
#include "platform/vulkan/VulkanPipelineCache.h"

class VulkanDevice;

struct VulkanDeviceParams {
    std::uint32_t width = 0, height = 0; // frame size in pixels
    Format depthFormat = Format::D24X8;  // D16 or D24X8
    bool softwareVertexProcessing = false;
    std::uint32_t gpu = 0; // physical device index
    // The window the frames are shown in (created with SDL_WINDOW_VULKAN);
    // null: offscreen only, read back (the capture tool).
    SDL_Window* window = nullptr;
    // Mailbox or immediate presents (a benchmark); else FIFO, in step with
    // the display.
    bool presentAtOnce = false;
    // The highest code path the device offers (1, 2 or 3; 0: all it has), as
    // GlDeviceParams::maxCodePath.
    int maxCodePath = 0;
    // The Khronos validation layer; also on when ORVANTA_VULKAN_VALIDATION=1.
    bool validation = false;
    // Where the pipeline cache is kept between runs; empty: not kept.
    std::filesystem::path pipelineCacheFile = DefaultPipelineCacheFile();
};

// Creates the device; on failure `error` (if given) says why in one line.
Result CreateVulkanDevice(const VulkanDeviceParams& params, std::unique_ptr<Device>& out,
                          std::string* error = nullptr);

// The Vulkan backend behind a device of CreateVulkanDevice; null for any other device.
const VulkanDevice* VulkanBackendOf(const Device* device);
VulkanDevice* VulkanBackendOf(Device* device);
