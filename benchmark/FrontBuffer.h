#pragma once

// The last presented frame of the current device, read back into memory, and
// its PNG encoding.

#include <cstdint>
#include <vector>

struct CapturedFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t pitch = 0;
    std::vector<std::uint8_t> bgra; // top row first
};

bool CaptureFrontBuffer(CapturedFrame& frame);

// A smaller copy, each pixel the mean of the source pixels it covers.
CapturedFrame Shrunk(const CapturedFrame& frame, std::uint32_t width);

// PNG (RGB) bytes; empty if the encoder fails.
std::vector<std::uint8_t> EncodePng(const CapturedFrame& frame);
