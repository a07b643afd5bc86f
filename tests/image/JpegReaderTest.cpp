/*
 * Checks JPEG decoding at two levels: ReadJpegFile, which gives the rows top first, and
 * Image::ReadJpeg, which holds the same rows bottom first. Files are encoded in the test and
 * written to a temporary directory, then read through both. Damaged files go the same way and must
 * leave no pixels behind, even in an Image that held a picture before.
 */
#include <gtest/gtest.h>

#include "image/Image.h"
#include "tests/image/ImageFixtures.h"

namespace {

// Rows of distinct brightness so the row order shows after lossy coding.
Bytes Stripes(int width, int height, int components) {
    Bytes p;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width * components; ++x) {
            // Brightness climbs evenly from 0 in the top row to 255 in the bottom one; with 24
            // rows, row 1 gets 255 / 23 = 11. The height must be at least 2, or the division is by
            // zero.
            p.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
        }
    }
    return p;
}

struct JpegCase {
    const char* name;
    int components;
};

class JpegRead : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegRead, FirstRowInMemoryIsLastRowDecoded) {
    const int c = GetParam().components;
    TempDir dir;
    const std::string path = dir.Write("p.jpg", JpegFile(16, 24, c, Stripes(16, 24, c)));
    int components = 0;
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint8_t[]> decoded;
    ASSERT_TRUE(ReadJpegFile(path.c_str(), components, width, height, decoded));
    EXPECT_EQ(components, c);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 24);
    // Decoding order is top first: the dark stripe comes first.
    EXPECT_LT(decoded[0], 20);
    // Index 23 * 16 * c is the first byte of the last row. The bounds 20 and 235 leave room for
    // coding loss around the ideal 0 and 255.
    EXPECT_GT(decoded[static_cast<std::size_t>(23) * 16 * c], 235);

    Image image;
    ASSERT_TRUE(image.ReadJpeg(path.c_str()));
    EXPECT_EQ(image.BytesPerPixel(), c);
    EXPECT_EQ(image.Order(), ChannelOrder::Rgb);
    const std::size_t row = static_cast<std::size_t>(16) * c;
    for (int r = 0; r < 24; ++r) {
        // Memory row 0 must equal decoded row 23, and row 23 decoded row 0. Both sides come from
        // the same file, so the bytes can be compared exactly despite the lossy coding.
        EXPECT_EQ(0, std::memcmp(image.Pixels() + row * r, decoded.get() + row * (23 - r), row))
            << "memory row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Components, JpegRead,
                         testing::Values(JpegCase{"Grey", 1}, JpegCase{"Colour", 3}),
                         [](const testing::TestParamInfo<JpegCase>& info) {
                             return info.param.name;
                         });

struct BadJpegCase {
    const char* name;
    Bytes file;
};

// The damaged files derive from one good JPEG. Its first 100 bytes end among the tables that
// precede the picture data.
std::vector<BadJpegCase> BadJpegCases() {
    const Bytes good = JpegFile(16, 16, 3, Stripes(16, 16, 3));
    Bytes badHuffman = good;
    // Every byte after the start-of-image marker replaced: no valid marker follows.
    std::fill(badHuffman.begin() + 2, badHuffman.end(), 0x00);
    return {
        {"Empty", {}},
        {"NotAJpeg", Bytes{'B', 'M', 0, 0, 0, 0}},
        {"CutInsideHeader", Bytes(good.begin(), good.begin() + 100)},
        {"NoMarkers", badHuffman},
    };
}

class JpegRefusal : public testing::TestWithParam<BadJpegCase> {};

// libjpeg reports these through its error exit: the read must fail, release
// everything and leave the process running.
TEST_P(JpegRefusal, FailsWithoutEndingTheProcess) {
    TempDir dir;
    const std::string path = dir.Write("bad.jpg", GetParam().file);
    int c = 0;
    int w = 0;
    int h = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
    EXPECT_FALSE(ReadJpegFile(path.c_str(), c, w, h, pixels));
    EXPECT_EQ(pixels, nullptr);

    Image image;
    // The image is loaded with a good picture first, so the last check shows that a failed read
    // drops the old pixels and does not keep them.
    ASSERT_TRUE(image.ReadJpeg(dir.Write("ok.jpg", JpegFile(8, 8, 1, Bytes(64, 128))).c_str()));
    EXPECT_FALSE(image.ReadJpeg(path.c_str()));
    EXPECT_FALSE(image.HasPixels());
}

INSTANTIATE_TEST_SUITE_P(Damaged, JpegRefusal, testing::ValuesIn(BadJpegCases()),
                         [](const testing::TestParamInfo<BadJpegCase>& info) {
                             return info.param.name;
                         });

TEST(JpegReader, MissingFileFails) {
    Image image;
    EXPECT_FALSE(image.ReadJpeg("/nonexistent/x.jpg"));
}

} // namespace
