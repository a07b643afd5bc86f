// TGA files from memory: the reader, then what the program does with the picture.

#include <cstddef>
#include <cstdint>

#include "fuzz/PictureChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Image image;
    if (image.ReadTgaFromMemory(data, size)) {
        CheckReadPicture(image);
    } else {
        FUZZ_CHECK(!image.HasPixels());
    }
    return 0;
}
