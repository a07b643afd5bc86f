/*
 * Feeds BMP files built from a BmpSpec to Image and compares the resulting pixels byte for byte.
 * The accepted files cover 24- and 32-bit pixels, palette expansion at 1, 4 and 8 bits, row
 * direction and the pixel data offset; in memory the bottom row comes first. The refused files are
 * mostly variations of one small 8-bit picture, and each is read into an Image that already holds
 * a picture, which must survive the failure.
 */
#include <gtest/gtest.h>

#include "image/Image.h"
#include "tests/image/ImageFixtures.h"

namespace {

Bytes Pixels(const Image& image) {
    return Bytes(image.Pixels(), image.Pixels() + image.ByteSize());
}

bool ReadBmpBytes(const Bytes& file, Image& image) {
    return image.ReadBmpFromMemory(file.data(), file.size());
}

// Four pixels of 3 bytes make a 12-byte row, already a multiple of 4, so there is no padding to
// strip and the stored bytes come back unchanged, labelled Bgr.
TEST(BmpReader, TwentyFourBitFourWideKeepsStoredBytesAsBgr) {
    BmpSpec s;
    s.width = 4;
    s.height = 2;
    for (int i = 0; i < 24; ++i) {
        s.rows.push_back(static_cast<std::uint8_t>(i + 1));
    }
    Image image;
    ASSERT_TRUE(ReadBmpBytes(BmpFile(s), image));
    EXPECT_EQ(image.BytesPerPixel(), 3);
    EXPECT_EQ(image.Width(), 4);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.Order(), ChannelOrder::Bgr);
    EXPECT_EQ(Pixels(image), s.rows);
}

TEST(BmpReader, TwentyFourBitThreeWideIsPackedAsRgb) {
    BmpSpec s;
    s.width = 3;
    s.height = 2;
    // Row 0 (bottom): B,G,R triples then 3 padding bytes; row 1 likewise.
    s.rows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,
              11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
    Image image;
    ASSERT_TRUE(ReadBmpBytes(BmpFile(s), image));
    EXPECT_EQ(image.Order(), ChannelOrder::Rgb);
    // The first stored triple 1, 2, 3 becomes 3, 2, 1. Each 12-byte row shrinks to 9 bytes, so 18
    // of the 24 stored bytes remain and no 0xEE may appear.
    EXPECT_EQ(Pixels(image),
              (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
}

TEST(BmpReader, ThirtyTwoBitKeepsFourthByte) {
    BmpSpec s;
    s.width = 1;
    s.height = 1;
    s.bits = 32;
    s.rows = {10, 20, 30, 40};
    Image image;
    ASSERT_TRUE(ReadBmpBytes(BmpFile(s), image));
    EXPECT_EQ(image.BytesPerPixel(), 4);
    EXPECT_EQ(image.Order(), ChannelOrder::Bgr);
    EXPECT_EQ(Pixels(image), (Bytes{10, 20, 30, 40}));
}

struct PaletteCase {
    const char* name;
    std::uint16_t bits;
    std::int32_t width;
    std::uint32_t colorsUsed;
    unsigned paletteEntries;
    Bytes row;      // one stored row, padded
    Bytes expected; // R, G, B per pixel
};

// Palette entry i is (B, G, R) = (i, 100 + i, 200 + i).
Bytes Palette(unsigned entries) {
    Bytes p;
    for (unsigned i = 0; i < entries; ++i) {
        Append(p, Bytes{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(100 + i),
                        static_cast<std::uint8_t>(200 + i), 0});
    }
    return p;
}

class BmpPalette : public testing::TestWithParam<PaletteCase> {};

TEST_P(BmpPalette, ExpandsIndicesToRgb) {
    const PaletteCase& c = GetParam();
    BmpSpec s;
    s.bits = c.bits;
    s.width = c.width;
    s.height = 1;
    s.colorsUsed = c.colorsUsed;
    s.palette = Palette(c.paletteEntries);
    s.rows = c.row;
    Image image;
    ASSERT_TRUE(ReadBmpBytes(BmpFile(s), image));
    EXPECT_EQ(image.BytesPerPixel(), 3);
    EXPECT_EQ(image.Order(), ChannelOrder::Rgb);
    EXPECT_EQ(Pixels(image), c.expected);
}

// 0xA0 starts with bits 1, 0, 1, which pick entries 1, 0, 1, and entry 1 expands to 201, 101, 1.
// The nibbles of 0x12 0x34 0x50 give indices 1 to 5, the last nibble being filler. In the 8-bit
// case two index bytes are followed by two of padding.
INSTANTIATE_TEST_SUITE_P(
    Depths, BmpPalette,
    testing::Values(
        // Colours used 0 means the full table of 2; bit 7 is pixel 0.
        PaletteCase{"OneBitMostSignificantFirst",
                    1,
                    3,
                    0,
                    2,
                    {0xA0, 0, 0, 0},
                    {201, 101, 1, 200, 100, 0, 201, 101, 1}},
        // 5 pixels of 4 bits: 3 data bytes rounded up to a 4-byte row.
        PaletteCase{"FourBitHighNibbleFirst",
                    4,
                    5,
                    6,
                    6,
                    {0x12, 0x34, 0x50, 0},
                    {201, 101, 1, 202, 102, 2, 203, 103, 3, 204, 104, 4, 205, 105, 5}},
        PaletteCase{"EightBit", 8, 2, 3, 3, {2, 0, 0, 0}, {202, 102, 2, 200, 100, 0}}),
    [](const testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

TEST(BmpReader, TopDownFileIsTurnedBottomRowFirst) {
    BmpSpec s;
    s.width = 4;
    s.height = -2; // rows stored top first
    // Two rows of 12 bytes: byte 0 starts the stored top row, byte 12 the bottom one, and the two
    // markers must trade places.
    s.rows = Bytes(24, 0);
    s.rows[0] = 0xAA;  // top row
    s.rows[12] = 0xBB; // bottom row
    Image image;
    ASSERT_TRUE(ReadBmpBytes(BmpFile(s), image));
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.Pixels()[0], 0xBB);
    EXPECT_EQ(image.Pixels()[12], 0xAA);
}

TEST(BmpReader, PixelRowsAreReadWhereTheFileHeaderPutsThem) {
    BmpSpec s;
    s.width = 4;
    s.height = 1;
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixels start at byte 154.
    s.dataOffset = 54 + 100; // a gap after the headers
    s.rows = Bytes(12, 7);
    Image image;
    ASSERT_TRUE(ReadBmpBytes(BmpFile(s), image));
    EXPECT_EQ(Pixels(image), Bytes(12, 7));
}

TEST(BmpReader, ReadsFromAFileByName) {
    TempDir dir;
    BmpSpec s;
    s.width = 4;
    s.height = 1;
    s.rows = Bytes(12, 9);
    Image image;
    ASSERT_TRUE(image.ReadBmp(dir.Write("a.bmp", BmpFile(s)).c_str()));
    EXPECT_EQ(Pixels(image), Bytes(12, 9));
    EXPECT_FALSE(image.ReadBmp(dir.File("missing.bmp").c_str()));
}

struct BadBmpCase {
    const char* name;
    Bytes file;
};

// Base for the refusals: rows of exactly 4 bytes, needing no padding, and indices 0 to 3 into a
// palette of 4.
BmpSpec GoodEightBit() {
    BmpSpec s;
    s.bits = 8;
    s.width = 4;
    s.height = 2;
    s.colorsUsed = 4;
    s.palette = Palette(4);
    s.rows = Bytes{0, 1, 2, 3, 3, 2, 1, 0};
    return s;
}

// The change is made on a copy before BmpFile encodes it; Patched instead overwrites four bytes of
// a finished file and leaves the rest as it was.
Bytes With(BmpSpec s, void (*change)(BmpSpec&)) {
    change(s);
    return BmpFile(s);
}

Bytes Patched(Bytes file, std::size_t at, std::uint32_t value) {
    PutLe32(file, at, value);
    return file;
}

// Patched offsets: 10 is the pixel offset, 14 the info header size, 18 the width, 22 the height.
// The palette takes bytes 54 to 69 (4 entries of 4 bytes), so a pixel offset of 60 falls inside it
// and a cut after 54 + 8 bytes leaves two entries. HugeBoth asks for 3000000 x 2000000 pixels,
// more than 32 bits can count. Setting rows[5] to 4 gives the first index past entries 0 to 3.
std::vector<BadBmpCase> BadBmpCases() {
    const Bytes good = BmpFile(GoodEightBit());
    Bytes truncatedPixels = good;
    truncatedPixels.pop_back();
    Bytes truncatedHeader(good.begin(), good.begin() + 30);
    Bytes badSignature = good;
    badSignature[0] = 'X';
    return {
        {"Empty", {}},
        {"TruncatedHeader", truncatedHeader},
        {"BadSignature", badSignature},
        {"TruncatedPixels", truncatedPixels},
        {"Compressed", With(GoodEightBit(), [](BmpSpec& s) { s.compression = 1; })},
        {"SixteenBit", With(GoodEightBit(), [](BmpSpec& s) { s.bits = 16; })},
        {"TwoPlanes", With(GoodEightBit(), [](BmpSpec& s) { s.planes = 2; })},
        {"ZeroWidth", With(GoodEightBit(), [](BmpSpec& s) { s.width = 0; })},
        {"NegativeWidth", With(GoodEightBit(), [](BmpSpec& s) { s.width = -4; })},
        {"HugeHeight", With(GoodEightBit(), [](BmpSpec& s) { s.height = 0x7FFFFFFF; })},
        {"HugeBoth", Patched(Patched(good, 18, 3000000), 22, 2000000)},
        {"PaletteLargerThanDepthAllows", With(GoodEightBit(),
                                              [](BmpSpec& s) {
                                                  // An 8-bit index can reach 256 entries at most. All
                                                  // 257 are supplied, so the refusal does not come
                                                  // from a short table.
                                                  s.colorsUsed = 257;
                                                  s.palette = Palette(257);
                                              })},
        {"PaletteCutShort", Bytes(good.begin(), good.begin() + 54 + 8)},
        {"IndexPastPalette", With(GoodEightBit(), [](BmpSpec& s) { s.rows[5] = 4; })},
        {"UnknownInfoHeaderSize", Patched(good, 14, 66)},
        {"PixelOffsetInsidePalette", Patched(good, 10, 60)},
    };
}

class BmpRefusal : public testing::TestWithParam<BadBmpCase> {};

TEST_P(BmpRefusal, FailsAndKeepsPreviousPicture) {
    Image image;
    BmpSpec previous;
    previous.width = 4;
    previous.height = 1;
    previous.rows = Bytes(12, 42);
    ASSERT_TRUE(ReadBmpBytes(BmpFile(previous), image));
    const Bytes& file = GetParam().file;
    // data() of an empty vector need not be null, so the empty case passes nullptr explicitly.
    EXPECT_FALSE(image.ReadBmpFromMemory(file.empty() ? nullptr : file.data(), file.size()));
    EXPECT_EQ(Pixels(image), Bytes(12, 42));
}

INSTANTIATE_TEST_SUITE_P(Malformed, BmpRefusal, testing::ValuesIn(BadBmpCases()),
                         [](const testing::TestParamInfo<BadBmpCase>& info) {
                             return info.param.name;
                         });

} // namespace
