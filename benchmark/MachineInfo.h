#pragma once

// The machine a run was measured on, as far as Linux and the GL driver tell.

#include <cstdint>
#include <string>

struct MachineInfo {
    std::string cpuModel = "unknown";
    int cores = 0;
    std::uint64_t memoryBytes = 0;
    std::string kernel = "unknown";
    std::string distribution = "unknown";
    std::string glVendor = "unknown";
    std::string glRenderer = "unknown";
    std::string glVersion = "unknown";
};

// Reads /proc, uname and /etc/os-release, and the strings of the GL context
// that must be current on this thread.
MachineInfo ReadMachineInfo();
