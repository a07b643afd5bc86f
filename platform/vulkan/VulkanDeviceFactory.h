#pragma once

// Creation of the Vulkan device: offscreen frames, shown in a window through
// a swapchain when it is given one.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Device.h"
#include "platform/DeviceParams.h"
#include "platform/vulkan/SpirvCache.h"
#include "platform/vulkan/VulkanPipelineCache.h"

class VulkanDevice;

// A null window: offscreen frames only, read back (the capture tool).
struct VulkanDeviceParams : DeviceParams {
    std::uint32_t gpu = 0; // physical device index
    // Mailbox or immediate presents (a benchmark); else FIFO, in step with
    // the display.
    bool presentAtOnce = false;
    // The Khronos validation layer; also on when ORVANTA_VULKAN_VALIDATION=1.
    bool validation = false;
    // Where the pipeline cache is kept between runs; empty: not kept.
    std::filesystem::path pipelineCacheFile = DefaultPipelineCacheFile();
    // Where the shaders' SPIR-V is kept between runs; empty: not kept.
    std::filesystem::path spirvCacheDirectory = DefaultSpirvCacheDirectory();
};

// Creates the device; on failure `error` (if given) says why in one line.
Result CreateVulkanDevice(const VulkanDeviceParams& params, std::unique_ptr<Device>& out,
                          std::string* error = nullptr);

// The Vulkan backend behind a device of CreateVulkanDevice; null for any other device.
const VulkanDevice* VulkanBackendOf(const Device* device);
VulkanDevice* VulkanBackendOf(Device* device);
