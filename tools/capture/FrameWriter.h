#pragma once

// Writes the last presented frame of the current device as a PNG file
// (lossless: the same pixels a BMP would hold, in a fraction of the space).

#include <string>

#include "benchmark/FrontBuffer.h"

bool WritePng(const std::string& path, const CapturedFrame& frame);
