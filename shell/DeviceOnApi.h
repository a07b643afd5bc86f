#pragma once

// Device creation on the API the display was asked for.

#include <cstdint>
#include <memory>

#include "platform/gl/GlDeviceFactory.h"
#include "shell/GraphicsApi.h"

// The device CreateDisplay makes: its API, the Vulkan device (in the order of
// GpuList) and the highest code path it offers (1, 2 or 3; 0: all it has).
struct DeviceChoice {
    GraphicsApi api = GraphicsApi::OpenGl;
    std::uint32_t gpu = 0;
    int maxCodePath = 0;
    // Vulkan shows its frames in the window through a swapchain; false: they
    // are only read back (the capture tool, whose offscreen video driver has
    // no Vulkan surfaces).
    bool shown = true;
};

// Creates the device `choice` names with the DeviceParams of `params` (and,
// for OpenGL, its wait for the retrace). A shown Vulkan device presents with
// mailbox or immediate presents when `presentAtOnce`, else in step with the
// display (FIFO); its reason for a failure is printed to stderr.
Result CreateDeviceOn(const DeviceChoice& choice, const GlDeviceParams& params, bool presentAtOnce,
                      std::unique_ptr<Device>& out);
