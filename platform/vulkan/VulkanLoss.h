#pragma once

// A lost Vulkan device or window surface has no way back: whichever call
// sees it first (a frame's submission, a read-back, an upload while the scene
// is built) ends the process as a lost display does (DisplayLoss.h), with
// one line naming what was lost and exit code 1.
//
// Nor has a frame whose submission failed for another reason (out of host
// or device memory): its slot's fence is never signalled, so the wait for
// that slot would never end. It ends the process the same way, with one line
// naming the failure.

#include <vulkan/vulkan.h>

// Ends the process when `result` reports a loss; returns it otherwise.
VkResult EndIfLost(VkResult result);
// Ends the process for a frame whose submission, or the wait for the slot it
// leaves to the next frame, failed with `result`.
[[noreturn]] void EndAfterFailedFrame(VkResult result);
