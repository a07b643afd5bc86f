#include "shell/Globals.h"

#include "platform/Device.h"

std::uint8_t KeyState[256] = {};
bool WindowActive = true;
bool SceneFailed = false;
StartupSettingsRecord StartupSettings;
ProjectionSizeRecord ProjectionSize;
std::uint32_t VertexProcessingUsage = 0;

namespace {
Device* gDevice = nullptr;
Caps gCaps;
std::uint32_t gRandomState = 0;
} // namespace

Device* CurrentDevice() {
    return gDevice;
}
const Caps& CurrentCaps() {
    return gCaps;
}

void SetCurrentDevice(Device* device) {
    gDevice = device;
    gCaps = Caps{};
    if (device != nullptr) {
        device->GetDeviceCaps(gCaps);
    }
}

int RandomInt() {
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int>((gRandomState >> 16) & 0x7FFFu);
}

void SeedRandomInt(std::uint32_t seed) {
    gRandomState = seed;
}
std::uint32_t RandomIntState() {
    return gRandomState;
}
