#pragma once

// A frame context for tests that draw text or menus outside a scene: the
// device with an identity camera and projection. The one returned lives until
// the next call, so it outlasts a Begin2D ... End2D span.

#include <optional>

#include "platform/FrameContext.h"

inline const FrameContext& TestFrame(Device& device) {
    static std::optional<FrameContext> frame;
    frame.emplace(FrameContext{device});
    return *frame;
}
