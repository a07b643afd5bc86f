/*
 * Decodes a PNG with libpng's simplified API in two steps: the first reads the header, the second
 * fills the pixels. The size is checked between them, before the buffer is allocated.
 */
#include "benchmark/PngFile.h"

#include <png.h>

namespace {

// Bounds the decoded size before it is allocated: a reference is small, and a
// damaged header must not ask for gigabytes.
constexpr std::uint32_t kMaxSide = 16384;

} // namespace

std::optional<CapturedFrame> ReadPngFile(const std::string& path, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = path + ": " + image.message;
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide ||
        image.height > kMaxSide) {
        // Needed because png_image_finish_read, which would release libpng's state, is not reached
        // on this path.
        png_image_free(&image);
        error = path + ": a picture of " + std::to_string(image.width) + "x" +
                std::to_string(image.height) + " pixels is not taken";
        return std::nullopt;
    }
    // Set after the header is read, which fills in the file's own format. PNG_IMAGE_SIZE below
    // depends on it: four bytes per pixel.
    image.format = PNG_FORMAT_BGRA;
    CapturedFrame frame;
    frame.width = image.width;
    frame.height = image.height;
    frame.pitch = static_cast<std::int32_t>(image.width * 4);
    frame.bgra.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, frame.bgra.data(), frame.pitch, nullptr) == 0) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return frame;
}
