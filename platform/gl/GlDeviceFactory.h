#pragma once

// Creation of the OpenGL device on an SDL window.

#include <SDL.h>

#include <memory>

#include "platform/Device.h"

class GlDevice;

struct GlDeviceParams {
    SDL_Window* window = nullptr;               // created with SDL_WINDOW_OPENGL
    std::uint32_t width = 0, height = 0;        // back-buffer size in pixels
    Format backBufferFormat = Format::X8R8G8B8; // R5G6B5, R8G8B8 or X8R8G8B8
    Format depthFormat = Format::D24X8;         // D16 or D24X8
    bool softwareVertexProcessing = false;
    bool waitForRetrace = false; // swap interval 1, else 0 (present at once)
    // The highest code path the device offers (1, 2 or 3): its capabilities
    // are NewDeviceCaps(maxCodePath). 0: all the device has.
    int maxCodePath = 0;
};

// Sets the SDL GL attributes (core 3.3, colour and depth sizes) that must be in
// place BEFORE SDL_CreateWindow for the given formats.
void PrepareGlWindowAttributes(Format backBufferFormat, Format depthFormat);

// Creates the GL context on the window and the device that owns it.
Result CreateGlDevice(const GlDeviceParams& params, std::unique_ptr<Device>& out);

// The OpenGL backend behind a device of CreateGlDevice; null for any other device.
const GlDevice* GlBackendOf(const Device* device);
