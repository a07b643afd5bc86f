#pragma once

// Device creation on the API the display was asked for.

#include <cstdint>
#include <memory>

#include "platform/gl/GlDeviceFactory.h"
#include "shell/GraphicsApi.h"

// Creates the device on `api` (for Vulkan on the physical device `gpu`) with
// the size, formats, vertex processing and highest code path of `params`.
// Vulkan draws offscreen for now (no window surface), which the capture tool
// is made for; its reason for a failure is printed to stderr.
Result CreateDeviceOn(GraphicsApi api, std::uint32_t gpu, const GlDeviceParams& params,
                      std::unique_ptr<Device>& out);
