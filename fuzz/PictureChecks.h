#pragma once

// What the image fuzz targets do with a picture a reader accepted: the same
// steps the program takes with one (texture upload through a BMP file image,
// normal maps from height pictures), each checked against what it promises.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "image/Image.h"
#include "image/ImageLimits.h"

inline void CheckReadPicture(Image& image) {
    const int bpp = image.BytesPerPixel();
    FUZZ_CHECK(image.HasPixels());
    FUZZ_CHECK(bpp >= 1 && bpp <= 4);
    FUZZ_CHECK(ImageSizeAllowed(image.Width(), image.Height()));
    // The steps below do the same for every size; on the largest pictures a
    // reader allows they would take seconds per input under the sanitizers.
    if (std::int64_t{image.Width()} * image.Height() > (std::int64_t{1} << 20)) {
        return;
    }

    // The texture path: a 24-bit BMP file image that reads back as the same size.
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> file = image.ToBmpFile(length);
    FUZZ_CHECK((file != nullptr) == (bpp != 2));
    if (file) {
        Image back;
        FUZZ_CHECK(back.ReadBmpFromMemory(file.get(), length));
        FUZZ_CHECK(back.Width() == image.Width() && back.Height() == image.Height());
        FUZZ_CHECK(back.BytesPerPixel() == 3);
    }

    const int width = image.Width();
    const int height = image.Height();
    image.MakeNormalMap(0, 2.0f);
    FUZZ_CHECK(image.Width() == width && image.Height() == height);
    FUZZ_CHECK(image.BytesPerPixel() == 3);
}
