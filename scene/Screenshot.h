#pragma once

// F12 screenshots: the last presented frame saved as the next free
// "screenNNN.bmp" (000 to 998) in the output directory (the working directory
// unless --output-dir moves it), as a 24-bit BMP.

#include <cstdint>
#include <string>
#include <vector>

class Device;

// stride = width * 3 rounded up to a multiple of 4.
std::uint32_t ScreenshotStride(std::uint32_t width);

// A complete BMP file: 14 + 40 header bytes, rows bottom-up in B, G, R order.
// `pixels` holds `height` rows of 4-byte B, G, R, A pixels, top row first,
// `pitch` bytes apart.
std::vector<std::uint8_t> EncodeScreenshotBmp(const std::uint8_t* pixels, std::int32_t pitch,
                                              std::uint32_t width, std::uint32_t height);

// The first of "screen000.bmp" ... "screen998.bmp" in `directory` that does not
// exist, or an empty string when all of them do.
std::string NextScreenshotName(const std::string& directory);

// Writes `bytes` to `path` without ever replacing an existing file: the data
// goes to a temporary file first and is linked to its final name only when
// complete. Returns "" or the reason ("cannot write <path>: ..."), with no
// file left behind.
std::string WriteNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Captures the last presented frame of the current device and saves it. A
// frame the device cannot give is skipped quietly; a picture that cannot be
// written (no free name, a folder that takes no files) is said once per run
// on stderr. The frame loop goes on either way.
void SaveScreenshot(Device& device);
