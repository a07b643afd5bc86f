#include "image/BgraPicture.h"

#include <new>

#include "image/Image.h"
#include "image/PictureKind.h"
#include "image/TgaHeader.h"

namespace {

struct Layout {
    bool flipRows = false;     // memory row 0 is the bottom of the picture
    bool mirrorRows = false;   // pixels stored right to left
    bool keepAlpha = false;    // the fourth byte is alpha (else padding)
    bool invertedCmyk = false; // four JPEG components: Adobe CMYK, stored inverted
};

bool Convert(const Image& image, const Layout& layout, BgraPicture& out) {
    const int bpp = image.BytesPerPixel();
    if (!image.HasPixels() || (bpp != 1 && bpp != 3 && bpp != 4)) {
        return false;
    }
    const int w = image.Width();
    const int h = image.Height();
    std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow)
                                               std::uint8_t[static_cast<std::size_t>(w) * h * 4]);
    if (!pixels) {
        return false;
    }
    const bool rgb = image.Order() == ChannelOrder::Rgb;
    for (int y = 0; y < h; ++y) {
        const int sourceRow = layout.flipRows ? h - 1 - y : y;
        const std::uint8_t* in = image.Pixels() + image.RowBytes() * sourceRow;
        std::uint8_t* row = pixels.get() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, in += bpp) {
            std::uint8_t* o = row + 4 * (layout.mirrorRows ? w - 1 - x : x);
            if (bpp == 1) {
                o[0] = o[1] = o[2] = in[0];
                o[3] = 255;
            } else if (layout.invertedCmyk) {
                const unsigned k = in[3];
                o[0] = static_cast<std::uint8_t>((in[2] * k + 127) / 255);
                o[1] = static_cast<std::uint8_t>((in[1] * k + 127) / 255);
                o[2] = static_cast<std::uint8_t>((in[0] * k + 127) / 255);
                o[3] = 255;
            } else {
                o[0] = in[rgb ? 2 : 0];
                o[1] = in[1];
                o[2] = in[rgb ? 0 : 2];
                o[3] = (bpp == 4 && layout.keepAlpha) ? in[3] : 255;
            }
        }
    }
    out.width = w;
    out.height = h;
    out.hasAlpha = bpp == 4 && layout.keepAlpha;
    out.pixels = std::move(pixels);
    return true;
}

} // namespace

bool DecodePictureFile(const char* fileName, BgraPicture& out) {
    Image image;
    Layout layout;
    switch (PictureKindOf(fileName)) {
    case PictureKind::Bmp:
        // Bottom row first; a 32-bit pixel's fourth byte is padding.
        layout.flipRows = true;
        if (!image.ReadBmp(fileName)) {
            return false;
        }
        break;
    case PictureKind::Jpeg:
        layout.flipRows = true;
        if (!image.ReadJpeg(fileName)) {
            return false;
        }
        layout.invertedCmyk = image.BytesPerPixel() == 4;
        break;
    case PictureKind::Tga: {
        // Rows are in reverse file order: a file stored bottom row first
        // (the usual origin) comes out top row first.
        TgaHeader header;
        if (!ReadTgaHeader(fileName, header) || !image.ReadTga(fileName)) {
            return false;
        }
        layout.flipRows = header.TopToBottom();
        layout.mirrorRows = header.RightToLeft();
        layout.keepAlpha = true;
        break;
    }
    case PictureKind::None:
        return false;
    }
    return Convert(image, layout, out);
}

bool DecodeBmpMemory(const void* data, std::size_t length, BgraPicture& out) {
    Image image;
    return image.ReadBmpFromMemory(data, length) && PictureFromImage(image, out);
}

bool PictureFromImage(const Image& image, BgraPicture& out) {
    // Bottom row first, as in a BMP file; a fourth byte is not kept.
    if (image.Width() <= 0 || image.Height() <= 0) {
        return false;
    }
    Layout layout;
    layout.flipRows = true;
    return Convert(image, layout, out);
}
