/*
 * Holds the process-wide state, with the device pointer and random state reachable just through
 * functions.
 */
#include "shell/Globals.h"

std::uint8_t KeyState[256] = {};
bool WindowActive = true;
bool SceneFailed = false;
StartupSettingsRecord StartupSettings;
ProjectionSizeRecord ProjectionSize;
std::uint32_t VertexProcessingUsage = 0;

namespace {
Device* gDevice = nullptr;
std::uint32_t gRandomState = 0;
} // namespace

Device* CurrentDevice() {
    return gDevice;
}
void SetCurrentDevice(Device* device) {
    gDevice = device;
}

int RandomInt() {
    // Unsigned arithmetic wraps modulo 2^32. From state 1 the next state is 2745024 and the result
    // 41.
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int>((gRandomState >> 16) & 0x7FFFu);
}

void SeedRandomInt(std::uint32_t seed) {
    gRandomState = seed;
}
std::uint32_t RandomIntState() {
    return gRandomState;
}
