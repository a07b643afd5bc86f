/*
 * Checks the picture encoders twice over: byte by byte against the file formats, and by reading
 * their output back with the program's own readers. The byte checks catch a header that only a
 * lenient reader would accept; the read-back catches rows or channels in an order the program does
 * not expect. BMP is decoded from memory, while TGA and JPEG go through a ScratchFolder because
 * their readers take a path.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "DatagenTestSupport.h"
#include "ImageWriters.h"
#include "image/Image.h"

using datagen::Picture;

namespace {

// A picture whose every byte is different, so swapped channels or rows show.
Picture Numbered(int w, int h, int c) {
    Picture p(w, h, c);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        // The value wraps at 256, and as 13 is odd it repeats only after 256 bytes. The pictures
        // here stay well under that; the largest has 48.
        p.pixels[i] = std::uint8_t(7 + i * 13);
    }
    return p;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, size_t at) {
    // The top byte is widened before the shift, because shifting an int by 24 could run into its
    // sign bit. The caller must have checked that four bytes are there.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

TEST(BmpWriter, HeaderSizesAndPaddingFollowTheWidth) {
    struct Case {
        int width, height;
        std::uint32_t rowBytes;
    } cases[] = {{3, 2, 12}, {4, 4, 12}, {1, 1, 4}, {5, 3, 16}};
    // BMP rows are padded to a multiple of four bytes: width 3 needs 9 and takes 12, width 5 needs
    // 15 and takes 16, and width 4 needs exactly 12, so no padding.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bmp = datagen::EncodeBmp24(Numbered(c.width, c.height, 3));
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The 54 bytes are the 14-byte file header and the 40-byte info header. An assert, because
        // the reads below rely on this size.
        ASSERT_EQ(bmp.size(), 54u + c.rowBytes * c.height);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(Le32(bmp, 2), bmp.size());
        EXPECT_EQ(Le32(bmp, 10), 54u);
        EXPECT_EQ(Le32(bmp, 18), std::uint32_t(c.width));
        EXPECT_EQ(Le32(bmp, 22), std::uint32_t(c.height));
        EXPECT_EQ(bmp[28], 24);
        EXPECT_EQ(Le32(bmp, 30), 0u);
        EXPECT_EQ(Le32(bmp, 34), c.rowBytes * c.height);
        for (int row = 0; row < c.height; ++row) {
            for (std::uint32_t pad = c.width * 3; pad < c.rowBytes; ++pad) {
                EXPECT_EQ(bmp[54 + row * c.rowBytes + pad], 0);
            }
        }
    }
}

TEST(BmpWriter, ProgramReaderGetsThePictureBackBottomRowFirst) {
    const Picture src = Numbered(3, 2, 3); // width 3: the reader unpads and gives Rgb
    std::vector<std::uint8_t> bmp = datagen::EncodeBmp24(src);
    Image image;
    ASSERT_TRUE(image.ReadBmpFromMemory(bmp.data(), bmp.size()));
    ASSERT_EQ(image.Width(), 3);
    ASSERT_EQ(image.Height(), 2);
    ASSERT_EQ(image.BytesPerPixel(), 3);
    ASSERT_EQ(image.Order(), ChannelOrder::Rgb);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::uint8_t* want = src.At(x, 1 - y); // memory row 0 = bottom row
            const std::uint8_t* got = image.Pixels() + (y * 3 + x) * 3;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(got[k], want[k]) << x << "," << y << " channel " << k;
            }
        }
    }
}

TEST(TgaWriter, Type2ThirtyTwoBitsWithAlphaBitsAndBgraPixels) {
    const Picture src = Numbered(2, 3, 4);
    std::vector<std::uint8_t> tga = datagen::EncodeTga32(src);
    ASSERT_EQ(tga.size(), 18u + 2 * 3 * 4);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[12] | (tga[13] << 8), 2);
    EXPECT_EQ(tga[14] | (tga[15] << 8), 3);
    EXPECT_EQ(tga[16], 32);
    // The low four bits of the descriptor count the alpha bits per pixel.
    EXPECT_EQ(tga[17] & 0x0F, 8);
    // Stored bottom-up: the first stored pixel is the picture's bottom-left one.
    const std::uint8_t* bottomLeft = src.At(0, 2);
    EXPECT_EQ(tga[18], bottomLeft[2]);
    EXPECT_EQ(tga[19], bottomLeft[1]);
    EXPECT_EQ(tga[20], bottomLeft[0]);
    EXPECT_EQ(tga[21], bottomLeft[3]);

    ScratchFolder dir;
    std::string path = dir.Write("r.tga", tga);
    Image image;
    ASSERT_TRUE(image.ReadTga(path.c_str()));
    ASSERT_EQ(image.BytesPerPixel(), 4);
    // The reader reverses the stored rows: memory row 0 is the picture's top.
    const std::uint8_t* topLeft = src.At(0, 0);
    EXPECT_EQ(image.Pixels()[0], topLeft[2]);
    EXPECT_EQ(image.Pixels()[3], topLeft[3]);
}

TEST(JpegWriter, GreyAndColourPicturesDecodeToWhatWasEncoded) {
    for (int channels : {1, 3}) {
        Picture src(32, 16, channels);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 32; ++x) {
                for (int k = 0; k < channels; ++k) {
                    // A gentle slope, which lossy JPEG keeps closely. The largest value is 40 +
                    // 124 + 30 + 40 = 234, so nothing wraps.
                    src.At(x, y)[k] = std::uint8_t(40 + x * 4 + y * 2 + k * 20);
                }
            }
        }
        ScratchFolder dir;
        std::string path = dir.Write("p.jpg", datagen::EncodeJpeg(src, 90));
        int components = 0, width = 0, height = 0;
        std::unique_ptr<std::uint8_t[]> pixels;
        ASSERT_TRUE(ReadJpegFile(path.c_str(), components, width, height, pixels));
        EXPECT_EQ(components, channels);
        ASSERT_EQ(width, 32);
        ASSERT_EQ(height, 16);
        int worst = 0;
        for (size_t i = 0; i < src.pixels.size(); ++i) {
            // Both bytes become int first, so the difference can be negative before abs. The
            // channels lie 20 apart, so swapped ones would break the limit of 6.
            worst = std::max(worst, std::abs(int(src.pixels[i]) - int(pixels[i])));
        }
        EXPECT_LE(worst, 6) << channels << " channels";
    }
}

} // namespace
