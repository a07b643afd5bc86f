/*
 * Encodes a Picture as an 8-bit PNG in memory through libpng. EncodePng checks the picture, sets
 * up the writer and feeds it rows, while AppendBytes receives the encoded chunks and grows the
 * result. An empty vector signals failure.
 */
#include "ImageWriters.h"

#include <png.h>

#include <csetjmp>

namespace datagen {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

} // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    std::vector<std::uint8_t> out;
    // Indexed by channel count, so 3 selects RGB; entry 0 is only a filler.
    static const int kColourTypes[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                       PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA};
    if (picture.channels < 1 || picture.channels > 4 || picture.width <= 0 || picture.height <= 0) {
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // libpng reports errors by jumping back here, so this must be set before the writing calls.
    // Partial output is dropped.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, kColourTypes[picture.channels],
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        // Picture rows are already top-down and unpadded, as PNG expects, so no copy is needed.
        png_write_row(png, const_cast<png_bytep>(picture.At(0, y)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace datagen
