#pragma once

// How a device's frames are presented, asked of its backend (what a
// benchmark result records beside the device's identity).

#include "platform/Device.h"
#include "platform/Presentation.h"

// All unknown for a device of neither API (or none).
Presentation HowPresented(const Device* device);
