// The from-memory readers: the same picture as the file readers, and a clean
// refusal of no data, a cut-off file and a file of the wrong kind.

#include <gtest/gtest.h>

#include <functional>

#include "image/Image.h"
#include "tests/image/ImageFixtures.h"

namespace {

using FileRead = bool (Image::*)(const char*);
using MemoryReadFn = bool (Image::*)(const void*, std::size_t);

// One row per format: a function that builds the sample file, and the two Image members that must
// agree on it. The members are held as pointers, so a single test body serves all the formats.
struct MemoryCase {
    const char* name;
    std::function<Bytes()> file;
    FileRead fromFile;
    MemoryReadFn fromMemory;
};

Bytes RleTga() {
    TgaSpec s;
    // Type 10 is run-length coded true colour. In a packet's first byte the top bit marks a run
    // and the low seven bits hold the count less one: 0x82 repeats one 4-byte pixel three times,
    // and 0x02 announces three separate pixels, 12 bytes.
    s.imageType = 10;
    s.width = 3;
    s.height = 2;
    s.depth = 32;
    // A run of three pixels, then three raw pixels.
    s.data = {0x82, 1, 2, 3, 4, 0x02, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    return TgaFile(s);
}

Bytes PaletteBmp() {
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    s.bits = 8;
    s.colorsUsed = 2;
    s.palette = {10, 20, 30, 0, 40, 50, 60, 0};
    // Each row is three palette indices and one padding byte, bottom row first: 0, 1, 0 and then
    // 1, 1, 0.
    s.rows = {0, 1, 0, 0, 1, 1, 0, 0};
    return BmpFile(s);
}

Bytes ColourJpeg() {
    Bytes pixels;
    for (int i = 0; i < 8 * 4 * 3; ++i) {
        pixels.push_back(static_cast<std::uint8_t>(i * 5));
    }
    return JpegFile(8, 4, 3, pixels);
}

const MemoryCase kCases[] = {
    {"Tga", RleTga, &Image::ReadTga, &Image::ReadTgaFromMemory},
    {"Bmp", PaletteBmp, &Image::ReadBmp, &Image::ReadBmpFromMemory},
    {"Jpeg", ColourJpeg, &Image::ReadJpeg, &Image::ReadJpegFromMemory},
};

class FromMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(FromMemory, SamePictureAsTheFileReader) {
    const MemoryCase& c = GetParam();
    const Bytes file = c.file();
    TempDir dir;
    Image fromFile;
    // The name needs no extension, because the reader is called directly and not chosen by name.
    ASSERT_TRUE((fromFile.*c.fromFile)(dir.Write("picture", file).c_str()));
    Image fromMemory;
    ASSERT_TRUE((fromMemory.*c.fromMemory)(file.data(), file.size()));
    EXPECT_EQ(fromMemory.Width(), fromFile.Width());
    EXPECT_EQ(fromMemory.Height(), fromFile.Height());
    EXPECT_EQ(fromMemory.BytesPerPixel(), fromFile.BytesPerPixel());
    EXPECT_EQ(fromMemory.Order(), fromFile.Order());
    EXPECT_EQ(Bytes(fromMemory.Pixels(), fromMemory.Pixels() + fromMemory.ByteSize()),
              Bytes(fromFile.Pixels(), fromFile.Pixels() + fromFile.ByteSize()));
}

TEST_P(FromMemory, RefusesNothingCutOffAndOtherKinds) {
    const MemoryCase& c = GetParam();
    const Bytes file = c.file();
    Image image;
    EXPECT_FALSE((image.*c.fromMemory)(nullptr, 0));
    EXPECT_FALSE((image.*c.fromMemory)(file.data(), 0));
    // Half of the TGA sample is 18 of 36 bytes, a full header with no pixel data. Half of the BMP
    // sample is 35 of 70, which ends inside the header.
    EXPECT_FALSE((image.*c.fromMemory)(file.data(), file.size() / 2));
    EXPECT_FALSE(image.HasPixels());
    for (const MemoryCase& other : kCases) {
        // Comparing the member pointers skips the reader's own format, so each reader is offered
        // the samples of the other formats.
        if (other.fromMemory != c.fromMemory) {
            const Bytes wrong = other.file();
            EXPECT_FALSE((image.*c.fromMemory)(wrong.data(), wrong.size())) << other.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FromMemory, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
