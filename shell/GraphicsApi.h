#pragma once

// The graphics API the display's device draws through (--api gl|vulkan).

#include <cstdint>
#include <string>
#include <vector>

enum class GraphicsApi { OpenGl, Vulkan };

// Whether devices on `api` can be made, for Vulkan on the physical device
// `gpu` (in the order of GpuList); if not, `error` says why. OpenGL always
// can: its failures show when the window's context is made.
bool GraphicsApiAvailable(GraphicsApi api, std::uint32_t gpu, std::string& error);

// "N: name" of each Vulkan device, or one line saying why there are none.
std::vector<std::string> GpuList();

// --list-gpus: prints GpuList on standard output.
void PrintGpuList();

// GraphicsApiAvailable for a program's --api and --gpu: when not, prints
// "<program>: --api vulkan: <why>" on standard error (the run then ends with 1).
bool ReportGraphicsApiAvailable(const char* program, GraphicsApi api, std::uint32_t gpu);
