/*
 * Keeps a copy of the caller's limits in one file-local global, read each time capabilities are
 * asked for, so earlier answers stay unchanged.
 */
#include "platform/DeviceCapsOverride.h"

#include <optional>

#include "platform/DeviceRules.h"

namespace {
std::optional<Caps> g_capsOverride;
} // namespace

void SetDeviceCapsOverride(const Caps* caps) {
    if (caps == nullptr) {
        g_capsOverride.reset();
    } else {
        g_capsOverride = *caps;
    }
}

Caps CapsForNewDevice() {
    const Caps caps = FullDeviceCaps();
    return g_capsOverride ? LowerCaps(caps, *g_capsOverride) : caps;
}
