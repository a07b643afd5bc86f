// JPEG files from memory through libjpeg: the reader, then what the program
// does with the picture.

#include <cstddef>
#include <cstdint>

#include "fuzz/PictureChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Image image;
    if (image.ReadJpegFromMemory(data, size)) {
        CheckReadPicture(image);
    } else {
        FUZZ_CHECK(!image.HasPixels());
    }
    return 0;
}
