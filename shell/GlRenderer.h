#pragma once

// The OpenGL renderer the program would draw with, for --list-gpus.

#include <optional>
#include <string>

#include "platform/DeviceIdentity.h"

// Makes the OpenGL device the program makes (core 3.3 on an SDL window of the
// video driver SDL is set to use), here on a small hidden window, reads its
// identity and ends it all again. Nothing, with the reason in `why`, when the
// video driver or the context cannot be started.
std::optional<DeviceIdentity> ProbeGlRenderer(std::string& why);
