#pragma once

// The capabilities every backend's factory gives a new device: the full set,
// lowered by an override that tests and tools set to offer fewer code paths.

#include "platform/Device.h"

// Lowers the capabilities reported by devices created afterwards (tests, tools,
// code paths 1 and 2). nullptr removes the override.
void SetDeviceCapsOverride(const Caps* caps);

// FullDeviceCaps(), lowered by the override when one is set.
Caps CapsForNewDevice();
