#pragma once

// What every device is created with, whatever its API; each API's parameters
// (GlDeviceParams, VulkanDeviceParams) add their own to these.

#include <cstdint>

#include "platform/Device.h"

struct SDL_Window;

struct DeviceParams {
    // The window the device shows its frames in: made with SDL_WINDOW_OPENGL
    // for OpenGL, SDL_WINDOW_VULKAN for Vulkan (null there: offscreen only).
    SDL_Window* window = nullptr;
    std::uint32_t width = 0, height = 0; // frame size in pixels
    // R5G6B5, R8G8B8 or X8R8G8B8; Vulkan's frames are always X8R8G8B8.
    Format backBufferFormat = Format::X8R8G8B8;
    Format depthFormat = Format::D24X8; // D16 or D24X8
    bool softwareVertexProcessing = false;
    // The highest code path the device offers (1, 2 or 3): its capabilities
    // are NewDeviceCaps(maxCodePath). 0: all the device has.
    int maxCodePath = 0;
};
