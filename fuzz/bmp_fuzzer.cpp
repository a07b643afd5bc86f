// BMP files from memory: the reader, then what the program does with the
// picture, and the texture decoder built on the same reader.

#include <cstddef>
#include <cstdint>

#include "fuzz/PictureChecks.h"
#include "image/BgraPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Image image;
    if (image.ReadBmpFromMemory(data, size)) {
        CheckReadPicture(image);
    } else {
        FUZZ_CHECK(!image.HasPixels());
    }
    BgraPicture picture;
    if (DecodeBmpMemory(data, size, picture)) {
        FUZZ_CHECK(picture.pixels != nullptr && ImageSizeAllowed(picture.width, picture.height));
    }
    return 0;
}
