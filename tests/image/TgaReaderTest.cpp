/*
 * Checks Image::ReadTga on files that TgaFile builds from a TgaSpec and a TempDir holds on disk.
 * One table lists readable files with the pixels, pixel size and channel order they must give; the
 * other lists files that must be refused. The refusal test loads a good picture first, so it also
 * shows that a failed read drops what the image held before.
 */
#include <gtest/gtest.h>

#include "image/Image.h"
#include "tests/image/ImageFixtures.h"

namespace {

Bytes Pixels(const Image& image) {
    return Bytes(image.Pixels(), image.Pixels() + image.ByteSize());
}

// expected is compared with the whole pixel memory, so a missing or an extra byte fails the case
// as well.
struct TgaCase {
    const char* name;
    TgaSpec spec;
    int bytesPerPixel;
    ChannelOrder order;
    Bytes expected; // memory rows: reverse file order
};

// Sets the fields that most cases vary and leaves the others at the defaults of TgaSpec. For type
// 10 the data must already contain the packet headers, as nothing is encoded here.
TgaSpec Spec(std::uint8_t type, std::uint16_t w, std::uint16_t h, std::uint8_t depth, Bytes data) {
    TgaSpec s;
    s.imageType = type;
    s.width = w;
    s.height = h;
    s.depth = depth;
    s.data = std::move(data);
    return s;
}

std::vector<TgaCase> TgaCases() {
    TgaSpec withId = Spec(2, 1, 1, 24, {1, 2, 3});
    withId.id = "an identification field";
    TgaSpec withMap = Spec(2, 1, 1, 24, {1, 2, 3});
    // A 15-bit map entry takes two bytes in a TGA file, so 16 entries fill 32 bytes ahead of the
    // pixels. Reckoning 16 * 15 / 8 = 30 would start the pixels two bytes early.
    withMap.colorMapType = 1;
    withMap.colorMapLength = 16;
    withMap.colorMapEntryBits = 15;
    // In a packet header the top bit marks a run and the low seven bits hold the count less one:
    // 0x85 is a run of 6, 0x02 three raw pixels. Sixteen-bit pixels are little-endian with five
    // bits a channel, each shifted up by 3, so a full channel is 31 * 8 = 248 and not 255.
    return {
        // Run packet 0x85: one pixel written 6 times; written as R, G, B.
        {"RunPacketRepeatsSixTimes",
         Spec(10, 6, 1, 24, {0x85, 1, 2, 3}),
         3,
         ChannelOrder::Rgb,
         {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        // Raw packet 0x02: three pixels follow.
        {"RawPacketCarriesThree",
         Spec(10, 3, 1, 24, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         3,
         ChannelOrder::Rgb,
         {3, 2, 1, 6, 5, 4, 9, 8, 7}},
        {"RleThirtyTwoBitKeepsAlpha",
         Spec(10, 2, 1, 32, {0x81, 1, 2, 3, 4}),
         4,
         ChannelOrder::Rgb,
         {3, 2, 1, 4, 3, 2, 1, 4}},
        // A packet running past the last pixel is cut there.
        {"PacketCutAtImageEnd",
         Spec(10, 2, 1, 24, {0x84, 1, 2, 3}),
         3,
         ChannelOrder::Rgb,
         {3, 2, 1, 3, 2, 1}},
        // RLE rows end up in reverse file order too.
        {"RleRowsReversed",
         Spec(10, 1, 2, 24, {0x00, 1, 2, 3, 0x00, 4, 5, 6}),
         3,
         ChannelOrder::Rgb,
         {6, 5, 4, 3, 2, 1}},
        {"SixteenBitWhite", Spec(2, 1, 1, 16, {0xFF, 0x7F}), 3, ChannelOrder::Rgb, {248, 248, 248}},
        {"SixteenBitBlue", Spec(2, 1, 1, 16, {0x1F, 0x00}), 3, ChannelOrder::Rgb, {0, 0, 248}},
        {"SixteenBitIgnoresTopBit",
         Spec(2, 1, 1, 16, {0x00, 0xFC}),
         3,
         ChannelOrder::Rgb,
         {248, 0, 0}},
        {"TwentyFourBitAsReadRowsReversed",
         Spec(2, 1, 2, 24, {1, 2, 3, 4, 5, 6}),
         3,
         ChannelOrder::Bgr,
         {4, 5, 6, 1, 2, 3}},
        {"ThirtyTwoBitAsRead", Spec(2, 1, 1, 32, {1, 2, 3, 4}), 4, ChannelOrder::Bgr, {1, 2, 3, 4}},
        {"IdFieldSkipped", withId, 3, ChannelOrder::Bgr, {1, 2, 3}},
        {"UnusedColourMapSkipped", withMap, 3, ChannelOrder::Bgr, {1, 2, 3}},
    };
}

class TgaRead : public testing::TestWithParam<TgaCase> {};

TEST_P(TgaRead, GivesPixelsInReaderOrder) {
    const TgaCase& c = GetParam();
    TempDir dir;
    Image image;
    // Asserts, because the checks below mean nothing without a loaded picture.
    ASSERT_TRUE(image.ReadTga(dir.Write("t.tga", TgaFile(c.spec)).c_str()));
    EXPECT_EQ(image.Width(), c.spec.width);
    EXPECT_EQ(image.Height(), c.spec.height);
    EXPECT_EQ(image.BytesPerPixel(), c.bytesPerPixel);
    EXPECT_EQ(image.Order(), c.order);
    EXPECT_EQ(Pixels(image), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, TgaRead, testing::ValuesIn(TgaCases()),
                         [](const testing::TestParamInfo<TgaCase>& info) {
                             return info.param.name;
                         });

// Holds finished file bytes rather than a TgaSpec, so that a file can end in the middle of its
// header.
struct BadTgaCase {
    const char* name;
    Bytes file;
};

std::vector<BadTgaCase> BadTgaCases() {
    TgaSpec mapTypeTwo = Spec(2, 1, 1, 24, {1, 2, 3});
    mapTypeTwo.colorMapType = 2;
    // An 18-byte header and 12 bytes of pixels: cutting at 10 ends inside the header, and dropping
    // one byte leaves 11 of the 12.
    const Bytes good = TgaFile(Spec(2, 2, 2, 24, Bytes(12, 1)));
    // In RlePacketsEndEarly the packet 0x81 yields 2 of 4 pixels. The huge picture would need
    // 65535 * 65535 * 4 bytes, more than 32 bits can count, and the large one 64 MiB, while a
    // single packet covers at most 128 pixels.
    return {
        {"Empty", {}},
        {"ShortHeader", Bytes(good.begin(), good.begin() + 10)},
        {"RawDataCutShort", Bytes(good.begin(), good.end() - 1)},
        {"RlePacketsEndEarly", TgaFile(Spec(10, 4, 1, 24, {0x81, 1, 2, 3}))},
        {"RlePixelCutShort", TgaFile(Spec(10, 1, 1, 24, {0x80, 1, 2}))},
        {"RleSixteenBit", TgaFile(Spec(10, 2, 1, 16, {0x81, 1, 2}))},
        {"RleEightBit", TgaFile(Spec(10, 2, 1, 8, {0x81, 1}))},
        {"UncompressedEightBit", TgaFile(Spec(2, 2, 1, 8, {1, 2}))},
        {"ColourMapped", TgaFile(Spec(1, 2, 1, 8, {1, 2}))},
        {"Grey", TgaFile(Spec(3, 2, 1, 8, {1, 2}))},
        {"RleGreySixteen", TgaFile(Spec(11, 1, 1, 16, {0x80, 1, 2}))},
        {"NoImageData", TgaFile(Spec(0, 1, 1, 24, {1, 2, 3}))},
        {"ZeroWidth", TgaFile(Spec(2, 0, 1, 24, {}))},
        {"ZeroHeight", TgaFile(Spec(2, 1, 0, 24, {}))},
        // Sizes a 19-byte file cannot hold: above the pixel limit, and below it.
        {"HugeRleFromTinyFile", TgaFile(Spec(10, 65535, 65535, 32, {0xFF}))},
        {"LargeRleFromTinyFile", TgaFile(Spec(10, 4096, 4096, 32, {0xFF}))},
        {"ReservedColourMapType", TgaFile(mapTypeTwo)},
    };
}

class TgaRefusal : public testing::TestWithParam<BadTgaCase> {};

TEST_P(TgaRefusal, FailsWithImageEmpty) {
    TempDir dir;
    Image image;
    // Fills the image first; on an empty one the HasPixels check below would pass even if a failed
    // read left old pixels in place.
    ASSERT_TRUE(image.ReadTga(dir.Write("ok.tga", TgaFile(Spec(2, 1, 1, 24, {1, 2, 3}))).c_str()));
    EXPECT_FALSE(image.ReadTga(dir.Write("bad.tga", GetParam().file).c_str()));
    EXPECT_FALSE(image.HasPixels());
}

INSTANTIATE_TEST_SUITE_P(Malformed, TgaRefusal, testing::ValuesIn(BadTgaCases()),
                         [](const testing::TestParamInfo<BadTgaCase>& info) {
                             return info.param.name;
                         });

} // namespace
