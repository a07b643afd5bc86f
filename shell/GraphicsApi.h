#pragma once

// The graphics API the display's device draws through (--api gl|vulkan).

#include <string>

enum class GraphicsApi { OpenGl, Vulkan };

// Makes the devices CreateDisplay builds from now on use `api`. Vulkan needs
// a Vulkan device: without one it returns false with the reason in `error`
// and leaves OpenGL in place. Vulkan draws offscreen for now (no window
// surface), which the capture tool is made for.
bool UseGraphicsApi(GraphicsApi api, std::string& error);
