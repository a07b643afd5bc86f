#pragma once

// Which graphics API a device draws through and on which device and driver,
// as the driver names them: what a benchmark result records so that runs on
// different APIs, devices or drivers are told apart.

#include <string>

struct DeviceIdentity {
    std::string api = "unknown";        // "gl" or "vulkan"
    std::string apiVersion = "unknown"; // "4.5", "1.3.230"
    std::string vendor = "unknown";     // "Mesa", "AMD"
    std::string device = "unknown";     // "llvmpipe (LLVM 15.0.6, 256 bits)"
    std::string driver = "unknown";     // "Mesa", "llvmpipe"
    std::string driverVersion = "unknown";
};

// From OpenGL's three strings. GL_VERSION is "<version> <driver's words>",
// for Mesa "4.5 (Core Profile) Mesa 22.3.6": API version "4.5", driver
// "Mesa", driver version "22.3.6" (the last word). Empty strings stay unknown.
DeviceIdentity GlDeviceIdentity(const std::string& vendor, const std::string& renderer,
                                const std::string& version);

// "OpenGL 4.5", "Vulkan 1.3.230": the API as people name it.
std::string ApiTitle(const DeviceIdentity& identity);
