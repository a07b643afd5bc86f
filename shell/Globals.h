#pragma once

// Process-wide values shared by the shell, the scene and its parts. They
// outlive scenes: a full-screen switch rebuilds the scene but keeps these.

#include <cstdint>

class Device;

// 256 slots indexed by Windows virtual-key code, 1 while held. Slots 1 and 2
// are the left and right mouse buttons, 124 and 125 one wheel notch up/down.
extern std::uint8_t KeyState[256];

// A frame is drawn only while set (cleared while the window is minimised).
extern bool WindowActive;

// Set by any loader during scene construction; never cleared.
extern bool SceneFailed;

struct StartupSettingsRecord {
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::int32_t colorBits = 16;
    bool fullscreen = true;
};
extern StartupSettingsRecord StartupSettings;

struct ProjectionSizeRecord {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
extern ProjectionSizeRecord ProjectionSize;

// 16 (software vertex processing) once any device was created that way.
extern std::uint32_t VertexProcessingUsage;

// The one rendering device; null when no device exists. Set by the display
// (and by tests and tools).
Device* CurrentDevice();
void SetCurrentDevice(Device* device);

// Shared pseudo-random sequence: state = state * 214013 + 2531011 (mod 2^32),
// result = (state >> 16) & 0x7FFF.
int RandomInt();
void SeedRandomInt(std::uint32_t seed);
std::uint32_t RandomIntState();
