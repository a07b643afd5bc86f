#pragma once

// A lost Vulkan device or window surface has no way back: whichever call
// sees it first (a frame's submission, a read-back, an upload while the scene
// is built) ends the process as a lost display does (DisplayLoss.h), with
// one line naming what was lost and exit code 1.

#include <vulkan/vulkan.h>

// Ends the process when `result` reports a loss; returns it otherwise.
VkResult EndIfLost(VkResult result);
