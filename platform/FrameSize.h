#pragma once

// The one rule for the size both backends draw a frame at in a window: the
// window's drawable size when the frame begins, so that projection, targets,
// read-backs and screenshots all agree after every resize. A window with no
// drawable area (minimised) keeps the frame's last size.

#include <cstdint>

struct FrameSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

FrameSize FrameSizeAtBegin(int drawableWidth, int drawableHeight, FrameSize current);
