#pragma once

// Creation of the OpenGL device on an SDL window.

#include <SDL.h>

#include <memory>

#include "platform/Device.h"
#include "platform/DeviceParams.h"

class GlDevice;

// The window is required.
struct GlDeviceParams : DeviceParams {
    bool waitForRetrace = false; // swap interval 1, else 0 (present at once)
};

// Sets the SDL GL attributes (core 3.3, colour and depth sizes) that must be in
// place BEFORE SDL_CreateWindow for the given formats.
void PrepareGlWindowAttributes(Format backBufferFormat, Format depthFormat);

// Creates the GL context on the window and the device that owns it.
Result CreateGlDevice(const GlDeviceParams& params, std::unique_ptr<Device>& out);

// The OpenGL backend behind a device of CreateGlDevice; null for any other device.
const GlDevice* GlBackendOf(const Device* device);
