#pragma once

// The display: SDL video, the window, the graphics device and the scene,
// created in that order and released in reverse. Every failure is reported
// with a message box in Slovak.

#include "platform/gl/GlDeviceFactory.h"
#include "shell/DeviceOnApi.h"
#include "shell/LoopHost.h"

#include <functional>

// Stores the full-screen flag into StartupSettings, then builds video, window
// (client size = width x height when windowed; full screen at the display
// mode nearest to that size otherwise, see FullscreenSize), device and the
// host's scene, which draw at the window's drawable size, the device as
// `device` chooses. The display keeps
// `host` until DestroyDisplay: a resize and a lost display reach the scene
// through it. On failure it has shown its message, released what it
// built, and returns false.
bool CreateDisplay(LoopHost& host, const char* title, int width, int height, int colorBits,
                   bool fullscreen, const DeviceChoice& device = {});

// OpenGL presents in step with the display's retrace in full screen and at
// once in a window, Vulkan in step (FIFO) in both. A benchmark run asks for
// presenting at once everywhere, so that the rate it measures is not capped
// at the refresh rate.
void SetPresentImmediately(bool always);

// Releases device, window and video and forgets the host; safe with any of
// them missing. The scene must already be gone.
void DestroyDisplay();

// Releases device and window but keeps video, and with it the connection to
// the display: an X server that resets when its last client leaves would
// otherwise be gone before the next window opens.
void CloseDisplayWindow();

// For a switch between window and full screen: releases the device but
// leaves its window shown until the next CreateDisplay has shown the new one,
// so that keys typed meanwhile reach the program instead of no window at all;
// then the old window goes (with DestroyDisplay, if the new one fails).
void RetireDisplayWindow();

// Forwards the window's new drawable size (the event's size when no window
// is registered) to the projection while a scene exists.
void OnWindowResized(int width, int height);

// Device creation used by CreateDisplay; tests replace it to observe and fail
// creations. An empty function restores CreateDeviceOn with the chosen API.
using DeviceFactory = std::function<Result(const GlDeviceParams&, std::unique_ptr<Device>&)>;
void SetDeviceFactory(DeviceFactory factory);

// Creates a device with hardware vertex processing, falling back to software
// processing; a device without vertex shaders is always re-created with
// software processing. Any software device sets VertexProcessingUsage to 16.
bool CreateDeviceWithFallback(const DeviceChoice& choice, GlDeviceParams params,
                              std::unique_ptr<Device>& device);
