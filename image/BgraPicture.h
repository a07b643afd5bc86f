#pragma once

// A picture as a texture wants it: 4 bytes per pixel in the order blue, green,
// red, alpha, top row first. Made from any file the readers take, with each
// reader's row order and channel order undone.

#include <cstddef>
#include <cstdint>
#include <memory>

struct BgraPicture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false; // false: every alpha byte is 255
    std::unique_ptr<std::uint8_t[]> pixels;
};

// BMP, JPEG or TGA, chosen by the file name's extension.
bool DecodePictureFile(const char* fileName, BgraPicture& out);
// A BMP file held in memory.
bool DecodeBmpMemory(const void* data, std::size_t length, BgraPicture& out);

class Image;
// The picture an Image gives as a 24-bit BMP file (Image::ToBmpFile) read
// back, without the file: image row 0 at the bottom, alpha dropped. Refuses
// what ToBmpFile refuses.
bool PictureFromImage(const Image& image, BgraPicture& out);
