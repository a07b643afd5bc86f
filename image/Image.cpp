/*
 * Keeps a packed pixel buffer together with its size and channel order, and writes it out as a
 * 24-bit BMP file in memory. TryLoad hands the file to the reader for its kind, and a decoded
 * buffer comes in through Assign. Row reversal and BMP output trust those fields to describe the
 * buffer, so they have to change together.
 */
#include "image/Image.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/PictureKind.h"

bool Image::TryLoad(const char* fileName) {
    switch (PictureKindOf(fileName)) {
    case PictureKind::Bmp:
        return ReadBmp(fileName);
    case PictureKind::Jpeg:
        return ReadJpeg(fileName);
    case PictureKind::Tga:
        return ReadTga(fileName);
    case PictureKind::None:
        break;
    }
    return false;
}

// Nothing is checked here: the buffer must hold width x height x bytesPerPixel bytes. The previous
// buffer is freed.
void Image::Assign(int bytesPerPixel, int width, int height, std::unique_ptr<std::uint8_t[]> pixels,
                   ChannelOrder order) {
    bytesPerPixel_ = bytesPerPixel;
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    channelOrder_ = order;
}

void Image::Clear() {
    pixels_.reset();
    bytesPerPixel_ = 0;
    width_ = 0;
    height_ = 0;
    channelOrder_ = ChannelOrder::Rgb;
}

// Swapping rows in place gives the same result as copying into a new buffer
// and cannot fail for want of memory.
void Image::ReverseRows() {
    if (!pixels_ || height_ < 2) {
        return;
    }
    const std::size_t row = RowBytes();
    std::uint8_t* top = pixels_.get();
    std::uint8_t* bottom = pixels_.get() + row * static_cast<std::size_t>(height_ - 1);
    // The pointers close in from both ends. With 5 rows, 0 and 4 swap, then 1 and 3, and row 2
    // stays.
    for (; top < bottom; top += row, bottom -= row) {
        std::swap_ranges(top, top + row, bottom);
    }
}

namespace {

void PutLe16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

} // namespace

std::unique_ptr<std::uint8_t[]> Image::ToBmpFile(std::size_t& length) const {
    length = 0;
    const int bpp = bytesPerPixel_;
    if (!pixels_ || width_ <= 0 || height_ <= 0 || (bpp != 1 && bpp != 3 && bpp != 4)) {
        return nullptr;
    }
    // BMP rows are padded to a multiple of 4 bytes: width 5 takes 15 bytes, stored as 16.
    const std::size_t rowLength = (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3};
    const std::size_t total = 54 + rowLength * static_cast<std::size_t>(height_);
    // The header's size fields have 32 bits and would cut off a larger total.
    if (total > 0xFFFFFFFFu) {
        return nullptr;
    }
    std::unique_ptr<std::uint8_t[]> file(new (std::nothrow) std::uint8_t[total]);
    if (!file) {
        return nullptr;
    }
    std::uint8_t* h = file.get();
    // Fields not set below stay zero, which means no compression and no palette.
    std::memset(h, 0, 54);
    h[0] = 'B';
    h[1] = 'M';
    PutLe32(h + 2, static_cast<std::uint32_t>(total));
    // Pixels start after the 14-byte file header and the 40-byte info header.
    PutLe32(h + 10, 54);
    PutLe32(h + 14, 40);
    PutLe32(h + 18, static_cast<std::uint32_t>(width_));
    // A positive height marks the rows as bottom first, so image row 0 is written first.
    PutLe32(h + 22, static_cast<std::uint32_t>(height_));
    PutLe16(h + 26, 1);
    PutLe16(h + 28, 24);
    PutLe32(h + 34, static_cast<std::uint32_t>(rowLength * static_cast<std::size_t>(height_)));

    // Blue, green, red at byte 0, 1, 2 of each BMP pixel.
    const bool swap = channelOrder_ == ChannelOrder::Rgb;
    // These are offsets within a source pixel. With 1 byte per pixel all three read the same byte,
    // which gives grey; a fourth byte is stepped over by bpp.
    const int blue = bpp == 1 ? 0 : (swap ? 2 : 0);
    const int red = bpp == 1 ? 0 : (swap ? 0 : 2);
    const int green = bpp == 1 ? 0 : 1;
    for (int r = 0; r < height_; ++r) {
        const std::uint8_t* in = pixels_.get() + RowBytes() * static_cast<std::size_t>(r);
        std::uint8_t* out = h + 54 + rowLength * static_cast<std::size_t>(r);
        for (int x = 0; x < width_; ++x, in += bpp, out += 3) {
            out[0] = in[blue];
            out[1] = in[green];
            out[2] = in[red];
        }
        // Row padding is written as zero.
        std::memset(out, 0, rowLength - static_cast<std::size_t>(width_) * 3);
    }
    // Set only on success, so each null return leaves the length 0.
    length = total;
    return file;
}
