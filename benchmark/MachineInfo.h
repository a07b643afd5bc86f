#pragma once

// The machine a run was measured on, as far as Linux and the device's driver tell.

#include <cstdint>
#include <string>

#include "platform/DeviceIdentity.h"
#include "platform/Presentation.h"

class Device;

struct MachineInfo {
    std::string cpuModel = "unknown";
    int cores = 0;
    std::uint64_t memoryBytes = 0;
    std::string kernel = "unknown";
    std::string distribution = "unknown";
    DeviceIdentity graphics; // the API, device and driver the run drew with
    // How its frames were presented; unknown in results written before it was kept.
    Presentation presentation;
};

// Reads /proc, uname and /etc/os-release, and asks `device` (may be null)
// who it is and how it presents.
MachineInfo ReadMachineInfo(const Device* device);
