#pragma once

// Reads a PNG file into a picture (any PNG colour type, as 8-bit BGRA).

#include <optional>
#include <string>

#include "benchmark/FrontBuffer.h"

// The picture, or nothing with `error` saying why (missing, not a PNG,
// damaged).
std::optional<CapturedFrame> ReadPngFile(const std::string& path, std::string& error);
