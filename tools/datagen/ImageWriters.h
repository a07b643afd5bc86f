#pragma once

#include "Picture.h"

#include <cstdint>
#include <vector>

namespace datagen {

// 24-bit uncompressed BMP (rows stored bottom-up, BGR, rows padded to 4 bytes)
// from a 3-channel picture.
std::vector<std::uint8_t> EncodeBmp24(const Picture& rgb);

// 32-bit uncompressed true-colour TGA (image type 2, BGRA, 8 alpha bits, rows
// stored bottom-up) from a 4-channel picture.
std::vector<std::uint8_t> EncodeTga32(const Picture& rgba);

// Baseline JPEG from a 1-channel (grey) or 3-channel picture. The integer DCT is
// used so that the bytes do not depend on the processor's SIMD extensions.
std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, int quality);

// 8-bit PNG from a 1- to 4-channel picture (grey, grey and alpha, RGB, RGBA);
// empty when the picture is empty or encoding fails.
std::vector<std::uint8_t> EncodePng(const Picture& picture);

} // namespace datagen
