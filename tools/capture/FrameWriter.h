#pragma once

// Reads the last presented frame of the current device and writes it as PNG
// and BMP files.

#include <cstdint>
#include <string>
#include <vector>

struct CapturedFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t pitch = 0;
    std::vector<std::uint8_t> bgra; // top row first
};

bool CaptureFrontBuffer(CapturedFrame& frame);
bool WritePng(const std::string& path, const CapturedFrame& frame);
bool WriteBmp(const std::string& path, const CapturedFrame& frame);
