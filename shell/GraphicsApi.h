#pragma once

// The graphics API the display's device draws through (--api gl|vulkan).

#include <cstdint>
#include <string>
#include <vector>

enum class GraphicsApi { OpenGl, Vulkan };

// Makes the devices CreateDisplay builds from now on use `api`; for Vulkan
// the physical device `gpu` (in the order of GpuList). Vulkan needs that
// device: without it this returns false with the reason in `error` and
// leaves OpenGL in place. Vulkan draws offscreen for now (no window surface),
// which the capture tool is made for.
bool UseGraphicsApi(GraphicsApi api, std::uint32_t gpu, std::string& error);

// "N: name" of each Vulkan device, or one line saying why there are none.
std::vector<std::string> GpuList();
