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

// What --list-gpus prints, one string a line: "Vulkan devices:" and an
// indented "N: name" for each, numbered for --gpu, then "OpenGL renderer: "
// and the renderer of the OpenGL context the program would draw with (made
// on the video driver SDL is set to use). Where one of them cannot be had,
// its line says "none" and why; `found` tells whether any could.
struct GpuListing {
    std::vector<std::string> lines;
    bool found = false;
};
GpuListing GpuList();

// --list-gpus: prints GpuList on standard output. Returns the exit code: 0
// when anything was listed, otherwise 1.
int PrintGpuList();

// GraphicsApiAvailable for a program's --api and --gpu, before anything
// runs: with --all-apis (`allApis`) and a chosen --gpu (`gpuChosen`) that
// Vulkan device must be there too. When not, prints "<program>: --api vulkan:
// <why>" (or "--gpu N: <why>") on standard error (the run then ends with 1).
bool ReportGraphicsApiAvailable(const char* program, GraphicsApi api, std::uint32_t gpu,
                                bool allApis = false, bool gpuChosen = false);
