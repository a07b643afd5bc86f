#pragma once

// Bounds every reader checks before it allocates, so that a short or hostile
// file cannot ask for more memory than a real picture of this program needs.

#include <cstdint>

// 8192 x 4096: four times the largest picture the program reads.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 25;

inline constexpr bool ImageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImagePixels && height <= kMaxImagePixels &&
           width * height <= kMaxImagePixels;
}
