/*
 * Checks how a file name selects a picture kind, how Image reverses its rows, and how it writes
 * its pixels as a BMP file in memory. Tables of small hand-worked inputs and results feed the
 * parameterised fixtures, one entry per run of the test body. Pixels enter an Image through Buffer
 * and Assign and are copied out into Bytes, so whole buffers compare by value and not by address.
 * The round-trip and PictureFromImage tests read the written file back, so they depend on the BMP
 * readers as well as on the writer.
 */
#include <gtest/gtest.h>

#include "image/BgraPicture.h"
#include "image/Image.h"
#include "image/PictureKind.h"
#include "tests/image/ImageFixtures.h"

namespace {

// Image::Assign is given an owning array, not a vector, so each test copies its literal bytes into
// a fresh heap array that it can hand over.
std::unique_ptr<std::uint8_t[]> Buffer(const Bytes& bytes) {
    std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), b.get());
    return b;
}

struct KindCase {
    const char* fileName;
    PictureKind kind;
};

class Dispatch : public testing::TestWithParam<KindCase> {};

TEST_P(Dispatch, ExtensionChoosesReader) {
    EXPECT_EQ(PictureKindOf(GetParam().fileName), GetParam().kind) << GetParam().fileName;
}

// The table fixes the edges of the rule: case is ignored, the last extension wins (two.tga.jpg is
// a JPEG), a dot in a directory name does not count, and an extension that is cut short matches
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, Dispatch,
    testing::Values(KindCase{"data/a.bmp", PictureKind::Bmp}, KindCase{"A.BMP", PictureKind::Bmp},
                    KindCase{"x.jpg", PictureKind::Jpeg}, KindCase{"x.JPG", PictureKind::Jpeg},
                    KindCase{"x.jpeg", PictureKind::Jpeg}, KindCase{"x.JPEG", PictureKind::Jpeg},
                    // Only the first four characters count.
                    KindCase{"x.jpegs", PictureKind::Jpeg}, KindCase{"x.TgA", PictureKind::Tga},
                    KindCase{"x.png", PictureKind::None},
                    KindCase{"noextension", PictureKind::None},
                    KindCase{"dir.bmp/file", PictureKind::None},
                    KindCase{"x.bm", PictureKind::None}, KindCase{"x.", PictureKind::None},
                    KindCase{"two.tga.jpg", PictureKind::Jpeg}));

// The same valid JPEG bytes go under every name, so a difference in the result can come from the
// name alone. An 8 x 8 picture of 3 components takes the 192 bytes given.
TEST(TryLoad, ReadsJpegUnderEveryJpegNameAndNothingElse) {
    TempDir dir;
    const Bytes jpeg = JpegFile(8, 8, 3, Bytes(192, 90));
    for (const char* name : {"a.JPG", "b.jpeg", "c.JPEG", "d.jpg"}) {
        Image image;
        EXPECT_TRUE(image.TryLoad(dir.Write(name, jpeg).c_str())) << name;
        EXPECT_EQ(image.BytesPerPixel(), 3);
    }
    for (const char* name : {"e.png", "f"}) {
        Image image;
        EXPECT_FALSE(image.TryLoad(dir.Write(name, jpeg).c_str())) << name;
        EXPECT_FALSE(image.HasPixels());
    }
}

// Rows are two one-byte pixels wide. With height 3, the rows {1,2} {3,4} {5,6} become {5,6} {3,4}
// {1,2}: the outer rows trade places, the middle row stays, and the pixels inside a row keep their
// order.
struct ReverseCase {
    int height;
    Bytes before;
    Bytes after;
};

class Reverse : public testing::TestWithParam<ReverseCase> {};

TEST_P(Reverse, SwapsRowOrder) {
    const ReverseCase& c = GetParam();
    Image image;
    // The arguments run bytes per pixel, width, height, so a row here is 1 * 2 = 2 bytes.
    image.Assign(1, 2, c.height, Buffer(c.before), ChannelOrder::Rgb);
    image.ReverseRows();
    EXPECT_EQ(Bytes(image.Pixels(), image.Pixels() + image.ByteSize()), c.after);
}

INSTANTIATE_TEST_SUITE_P(Heights, Reverse,
                         testing::Values(ReverseCase{1, {1, 2}, {1, 2}},
                                         ReverseCase{2, {1, 2, 3, 4}, {3, 4, 1, 2}},
                                         ReverseCase{3, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}}));

TEST(ReverseRows, EmptyImageStaysEmpty) {
    Image image;
    image.ReverseRows();
    EXPECT_FALSE(image.HasPixels());
}

// BMP rows are padded to a multiple of 4 bytes, and rowLength includes that padding. Width 3 needs
// 9 bytes and stores 12; two such rows after the 54 header bytes give a total of 78. Width 4 needs
// exactly 12, so it covers the case without padding.
struct BmpFileCase {
    int width;
    int height;
    std::size_t rowLength;
    std::size_t total;
};

class ToBmpSize : public testing::TestWithParam<BmpFileCase> {};

TEST_P(ToBmpSize, HeaderDescribesA24BitFile) {
    const BmpFileCase& c = GetParam();
    Image image;
    image.Assign(3, c.width, c.height,
                 Buffer(Bytes(static_cast<std::size_t>(c.width) * c.height * 3, 1)),
                 ChannelOrder::Rgb);
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> file = image.ToBmpFile(length);
    ASSERT_NE(file, nullptr);
    // A fatal check, because the header reads below index the buffer directly and rely on its
    // length.
    ASSERT_EQ(length, c.total);
    const std::uint8_t* b = file.get();
    // Puts a field together from its bytes, lowest first, so the check does not depend on the byte
    // order or alignment rules of the host.
    const auto le32 = [&](int at) {
        return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                          b[at + 3] << 24);
    };
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(2), c.total);
    EXPECT_EQ(le32(6), 0u);
    EXPECT_EQ(le32(10), 54u);
    EXPECT_EQ(le32(14), 40u);
    EXPECT_EQ(le32(18), static_cast<std::uint32_t>(c.width));
    // A positive height in a BMP header means that the bottom row is stored first.
    EXPECT_EQ(le32(22), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 24);
    EXPECT_EQ(le32(30), 0u);
    EXPECT_EQ(le32(34), c.rowLength * c.height);
    // The last four header fields, at 38, 42, 46 and 50, are the two resolutions and the two
    // colour counts; all are expected to be zero.
    for (int at = 38; at < 54; at += 4) {
        EXPECT_EQ(le32(at), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ToBmpSize,
                         testing::Values(BmpFileCase{3, 2, 12, 78}, BmpFileCase{4, 4, 12, 102},
                                         BmpFileCase{1, 1, 4, 58}));

// Two pixels of three stored bytes make 6, padded to 8, so storedRow holds 8 bytes and the whole
// file is 54 + 8 = 62. The name becomes the test's suffix, so it has to be unique and made of
// letters and digits.
struct BmpPixelCase {
    const char* name;
    int bytesPerPixel;
    ChannelOrder order;
    Bytes pixels;    // 2 x 1 picture
    Bytes storedRow; // B, G, R per pixel then padding
};

class ToBmpPixels : public testing::TestWithParam<BmpPixelCase> {};

TEST_P(ToBmpPixels, WritesBlueGreenRedAndZeroPadding) {
    const BmpPixelCase& c = GetParam();
    Image image;
    image.Assign(c.bytesPerPixel, 2, 1, Buffer(c.pixels), c.order);
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> file = image.ToBmpFile(length);
    ASSERT_EQ(length, 62u);
    EXPECT_EQ(Bytes(file.get() + 54, file.get() + 62), c.storedRow);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ToBmpPixels,
    testing::Values(
        BmpPixelCase{
            "RgbIsSwapped", 3, ChannelOrder::Rgb, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4, 0, 0}},
        BmpPixelCase{
            "BgrIsCopied", 3, ChannelOrder::Bgr, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 0, 0}},
        BmpPixelCase{"GreyIsReplicated", 1, ChannelOrder::Rgb, {7, 9}, {7, 7, 7, 9, 9, 9, 0, 0}},
        BmpPixelCase{"AlphaIsDropped",
                     4,
                     ChannelOrder::Rgb,
                     {1, 2, 3, 99, 4, 5, 6, 99},
                     {3, 2, 1, 6, 5, 4, 0, 0}}),
    [](const testing::TestParamInfo<BmpPixelCase>& info) { return info.param.name; });

TEST(ToBmpFile, RoundTripsThroughTheBmpReader) {
    Image image;
    Bytes pixels;
    // The 45 values run from 0 to 220 without wrapping, so each byte is distinct and a swapped
    // channel or a misplaced row shows up.
    for (int i = 0; i < 3 * 5 * 3; ++i) {
        pixels.push_back(static_cast<std::uint8_t>(i * 5));
    }
    image.Assign(3, 5, 3, Buffer(pixels), ChannelOrder::Rgb);
    std::size_t length = 0;
    const std::unique_ptr<std::uint8_t[]> file = image.ToBmpFile(length);
    Image back;
    ASSERT_TRUE(back.ReadBmpFromMemory(file.get(), length));
    // Width 5 leaves row padding, so the reader packs the rows as Rgb again.
    EXPECT_EQ(back.Order(), ChannelOrder::Rgb);
    EXPECT_EQ(Bytes(back.Pixels(), back.Pixels() + back.ByteSize()), pixels);
}

// A normal map goes to its texture without the BMP file: the picture must be
// the one the file gave, for every pixel size and channel order, with row
// padding and without.
TEST(PictureFromImage, GivesWhatTheBmpFileReadBackGave) {
    struct Case {
        int bytesPerPixel;
        int width;
        ChannelOrder order;
    };
    // Written as 24-bit rows, width 4 fills 12 bytes exactly, while widths 1, 2, 3 and 5 leave
    // padding. One-byte pixels are included because the file holds them as three equal channels.
    const Case cases[] = {{1, 3, ChannelOrder::Rgb}, {3, 4, ChannelOrder::Rgb},
                          {3, 5, ChannelOrder::Bgr}, {4, 3, ChannelOrder::Rgb},
                          {4, 2, ChannelOrder::Bgr}, {3, 1, ChannelOrder::Rgb}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytesPerPixel << " bytes, width " << c.width);
        constexpr int kHeight = 3;
        Bytes pixels;
        for (int i = 0; i < c.bytesPerPixel * c.width * kHeight; ++i) {
            // The cast wraps modulo 256. As 37 is odd, values repeat only after 256 steps, and the
            // largest picture here has 45 bytes, so no two bytes of a picture are equal.
            pixels.push_back(static_cast<std::uint8_t>(i * 37 + 11));
        }
        Image image;
        image.Assign(c.bytesPerPixel, c.width, kHeight, Buffer(pixels), c.order);
        std::size_t length = 0;
        const std::unique_ptr<std::uint8_t[]> file = image.ToBmpFile(length);
        BgraPicture viaFile;
        ASSERT_TRUE(DecodeBmpMemory(file.get(), length, viaFile));
        BgraPicture direct;
        ASSERT_TRUE(PictureFromImage(image, direct));
        EXPECT_EQ(direct.width, viaFile.width);
        EXPECT_EQ(direct.height, viaFile.height);
        EXPECT_EQ(direct.hasAlpha, viaFile.hasAlpha);
        // Both pictures hold four bytes per pixel with no row padding, whatever the pixel size of
        // the source image.
        const std::size_t size = static_cast<std::size_t>(c.width) * kHeight * 4;
        EXPECT_EQ(Bytes(direct.pixels.get(), direct.pixels.get() + size),
                  Bytes(viaFile.pixels.get(), viaFile.pixels.get() + size));
    }
    // What the file could not hold, the picture refuses too.
    Image twoBytes;
    twoBytes.Assign(2, 1, 1, Buffer({1, 2}), ChannelOrder::Rgb);
    BgraPicture refused;
    EXPECT_FALSE(PictureFromImage(twoBytes, refused));
    // A default-constructed Image has no pixels, which is refused just like an unsupported pixel
    // size.
    EXPECT_FALSE(PictureFromImage(Image{}, refused));
}

TEST(ToBmpFile, RefusesWhatItCannotWrite) {
    // The length starts at a value other than zero, so that the zero expected afterwards proves
    // the failed call wrote it. It is set to 99 again before the second call for the same reason.
    std::size_t length = 99;
    Image empty;
    EXPECT_EQ(empty.ToBmpFile(length), nullptr);
    EXPECT_EQ(length, 0u);
    Image twoBytes;
    twoBytes.Assign(2, 1, 1, Buffer({1, 2}), ChannelOrder::Rgb);
    length = 99;
    EXPECT_EQ(twoBytes.ToBmpFile(length), nullptr);
    EXPECT_EQ(length, 0u);
}

} // namespace
