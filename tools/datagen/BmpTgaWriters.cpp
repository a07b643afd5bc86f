/*
 * Builds uncompressed BMP and TGA files in memory: a fixed header, then the pixels from the bottom
 * row up, with red and blue swapped to the blue-first order both formats store. EncodeBmp24 reads
 * three channels per pixel, EncodeTga32 four.
 */
#include "ByteWriter.h"
#include "ImageWriters.h"

namespace datagen {

std::vector<std::uint8_t> EncodeBmp24(const Picture& rgb) {
    // BMP rows fill whole groups of four bytes: a width of 5 needs 15 bytes and is stored as 16.
    const std::uint32_t rowBytes = (std::uint32_t(rgb.width) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = rowBytes * std::uint32_t(rgb.height);
    ByteWriter w;
    w.Text("BM");
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header.
    w.U32(54 + imageBytes);
    w.U32(0);
    w.U32(54);
    w.U32(40);
    w.U32(std::uint32_t(rgb.width));
    w.U32(std::uint32_t(rgb.height));
    w.U16(1);
    w.U16(24);
    w.U32(0);
    w.U32(imageBytes);
    w.U32(2835); // 72 dpi
    w.U32(2835);
    w.U32(0);
    w.U32(0);
    // A positive height in the header means that the bottom row comes first.
    for (int y = rgb.height - 1; y >= 0; --y) {
        for (int x = 0; x < rgb.width; ++x) {
            const std::uint8_t* p = rgb.At(x, y);
            w.U8(p[2]);
            w.U8(p[1]);
            w.U8(p[0]);
        }
        for (std::uint32_t pad = std::uint32_t(rgb.width) * 3; pad < rowBytes; ++pad) {
            w.U8(0);
        }
    }
    return w.Take();
}

std::vector<std::uint8_t> EncodeTga32(const Picture& rgba) {
    ByteWriter w;
    w.U8(0); // no image ID
    w.U8(0); // no colour map
    w.U8(2); // uncompressed true colour
    for (int i = 0; i < 5; ++i) {
        w.U8(0); // colour map fields (first entry, length, entry size)
    }
    w.U16(0); // x origin
    w.U16(0); // y origin
    // Each size has only 16 bits here, so neither may exceed 65535.
    w.U16(std::uint32_t(rgba.width));
    w.U16(std::uint32_t(rgba.height));
    w.U8(32);
    w.U8(0x08); // 8 alpha bits, bottom-left origin
    for (int y = rgba.height - 1; y >= 0; --y) {
        for (int x = 0; x < rgba.width; ++x) {
            const std::uint8_t* p = rgba.At(x, y);
            w.U8(p[2]);
            w.U8(p[1]);
            w.U8(p[0]);
            w.U8(p[3]);
        }
    }
    return w.Take();
}

} // namespace datagen
