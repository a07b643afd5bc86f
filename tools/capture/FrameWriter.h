#pragma once

// Writes the last presented frame of the current device as PNG and BMP files.

#include <string>

#include "benchmark/FrontBuffer.h"

bool WritePng(const std::string& path, const CapturedFrame& frame);
bool WriteBmp(const std::string& path, const CapturedFrame& frame);
