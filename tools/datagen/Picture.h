#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace datagen {

// An 8-bit picture held top-down (row 0 is the top of the picture), with 1 (grey),
// 3 (RGB) or 4 (RGBA) interleaved channels and no row padding. Writers convert to
// their file's own row and channel order.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;

    Picture() = default;
    Picture(int w, int h, int c) : width(w), height(h), channels(c), pixels(size_t(w) * h * c) {}

    std::uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * width + x) * channels; }
    const std::uint8_t* At(int x, int y) const {
        return pixels.data() + (size_t(y) * width + x) * channels;
    }
};

} // namespace datagen
