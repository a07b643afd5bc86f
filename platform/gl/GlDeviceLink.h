#pragma once

class GlDevice;

// Shared by a device and the resources it made: a resource that outlives its
// device (a caller's mistake) finds `device` null and only frees memory.
struct GlDeviceLink {
    GlDevice* device = nullptr;
};
