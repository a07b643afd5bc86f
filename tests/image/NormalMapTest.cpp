/*
 * Checks Image::MakeNormalMap and Image::SampleWrapped on small pictures built in memory. A test
 * fills a Bytes, gives Image::Assign a copy made by Buffer, converts the image in place and reads
 * it back through Result, which also checks that three-byte RGB came out. Slopes, wrapped columns
 * and repeated rows are pinned by values worked out by hand, and seeded pictures are compared with
 * ReferenceNormalMap. The reference has to run before MakeNormalMap, since the conversion replaces
 * the heights it reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "image/Image.h"
#include "tests/image/ImageFixtures.h"

namespace {

// Assign takes ownership of a bare array with no length, so the bytes must match the sizes passed
// with it: 2 bytes x 4 columns x 3 rows needs 24.
std::unique_ptr<std::uint8_t[]> Buffer(const Bytes& bytes) {
    std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), b.get());
    return b;
}

// The normal-map formula written out pixel by pixel, single precision,
// sampling through SampleWrapped: the reference the fast version must match.
Bytes ReferenceNormalMap(const Image& image, int channel, float strength) {
    // A channel past the pixel falls back to the last one: channel 7 of a 4-byte picture reads
    // channel 3.
    if (channel >= image.BytesPerPixel()) {
        channel = image.BytesPerPixel() - 1;
    }
    const int w = image.Width();
    const int h = image.Height();
    const float k = 1.0f / 255.0f;
    Bytes out(static_cast<std::size_t>(w) * h * 3);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            // The sums below are done in int and so are exact; rounding starts at the conversion
            // to float. Coordinates of -1, w or h are fine here because SampleWrapped brings them
            // back into the picture.
            const auto s = [&](int i, int j) { return int{image.SampleWrapped(i, j, channel)}; };
            // Left column minus right column, weighted 1-2-1, so falling heights give a positive
            // value. The weights add up to 4 on a side, which bounds gx to -4..4 once k has scaled
            // bytes to 0..1.
            const float gx =
                static_cast<float>(s(x - 1, y - 1) + 2 * s(x - 1, y) + s(x - 1, y + 1) -
                                   s(x + 1, y - 1) - 2 * s(x + 1, y) - s(x + 1, y + 1)) *
                k;
            const float gy =
                static_cast<float>(s(x - 1, y - 1) + 2 * s(x, y - 1) + s(x + 1, y - 1) -
                                   s(x - 1, y + 1) - 2 * s(x, y + 1) - s(x + 1, y + 1)) *
                k;
            const float dx = gx * strength;
            const float dy = gy * strength;
            // Scales the vector (dx, dy, 1) to unit length. The added 1 keeps the root at 1 or
            // more, so a flat spot cannot divide by zero, and inv is itself the z component.
            const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f);
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * w + x) * 3];
            // Maps -1..1 onto 0..255 and truncates: no slope gives 127.5, stored as 127.
            // Truncation can turn a last-bit float difference into another byte, so the order of
            // these operations matters for the exact comparison.
            o[0] = static_cast<std::uint8_t>(static_cast<int>((dx * inv + 1.0f) * 0.5f * 255.0f));
            o[1] = static_cast<std::uint8_t>(static_cast<int>((dy * inv + 1.0f) * 0.5f * 255.0f));
            o[2] = static_cast<std::uint8_t>(static_cast<int>((inv + 1.0f) * 0.5f * 255.0f));
        }
    }
    return out;
}

// Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
Bytes Result(const Image& image) {
    EXPECT_EQ(image.BytesPerPixel(), 3);
    EXPECT_EQ(image.Order(), ChannelOrder::Rgb);
    return Bytes(image.Pixels(), image.Pixels() + image.ByteSize());
}

// A coordinate to sample, possibly outside the picture, and the pixel inside it that should
// answer.
struct SampleCase {
    int x;
    int y;
    int expectedX;
    int expectedY;
};

class Sample : public testing::TestWithParam<SampleCase> {};

// 4 x 3 picture of 2 bytes per pixel; channel 1 holds 10 * y + x.
TEST_P(Sample, WrapsColumnsAndClampsRows) {
    Bytes p;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            p.push_back(0);
            p.push_back(static_cast<std::uint8_t>(10 * y + x));
        }
    }
    Image image;
    image.Assign(2, 4, 3, Buffer(p), ChannelOrder::Rgb);
    const SampleCase& c = GetParam();
    // With x below 10, the value names its pixel: sampling (-1, 1) must give 13, which is column 3
    // of row 1.
    EXPECT_EQ(image.SampleWrapped(c.x, c.y, 1), 10 * c.expectedY + c.expectedX);
}

// Columns -1 and -4 catch a plain % on negative numbers, since -1 % 4 is -1 in C++. Row 3 is the
// first one below the picture and must read row 2.
INSTANTIATE_TEST_SUITE_P(Edges, Sample,
                         testing::Values(SampleCase{0, 0, 0, 0}, SampleCase{-1, 1, 3, 1},
                                         SampleCase{-4, 1, 0, 1}, SampleCase{4, 1, 0, 1},
                                         SampleCase{3, -1, 3, 0}, SampleCase{2, 3, 2, 2},
                                         SampleCase{2, 2, 2, 2}));

TEST(MakeNormalMap, UniformPictureIsFlatEverywhere) {
    Image image;
    // 60 bytes is 3 x 5 x 4. The picture starts as BGR, so the order check in Result shows that
    // the conversion sets RGB.
    image.Assign(3, 5, 4, Buffer(Bytes(60, 77)), ChannelOrder::Bgr);
    image.MakeNormalMap(0, 1.0f);
    const Bytes out = Result(image);
    for (std::size_t i = 0; i < out.size(); i += 3) {
        EXPECT_EQ(out[i], 127);
        EXPECT_EQ(out[i + 1], 127);
        EXPECT_EQ(out[i + 2], 255);
    }
}

struct StepCase {
    float strength;
    Bytes pixel;
};

class Step : public testing::TestWithParam<StepCase> {};

// Columns 0..2 are 0, column 3 is on the step, columns 4..6 are 255.
TEST_P(Step, VerticalStepEncodesItsSlope) {
    Bytes p;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x) {
            p.push_back(x < 3 ? 0 : (x == 3 ? 128 : 255));
        }
    }
    Image image;
    image.Assign(1, 7, 3, Buffer(p), ChannelOrder::Rgb);
    image.MakeNormalMap(0, GetParam().strength);
    const Bytes out = Result(image);
    for (int y = 0; y < 3; ++y) {
        const std::size_t at = (static_cast<std::size_t>(y) * 7 + 3) * 3;
        // At column 3 the left side is 0 and the right 255, so gx is -4. Strength 1 gives inv = 1
        // / sqrt(17) = 0.2425, x = (1 - 0.970) * 127.5 = 3.8 and z = 1.2425 * 127.5 = 158.4,
        // stored as 3 and 158. Strength 0.15 makes dx -0.6, which leads to 61 and 236.
        EXPECT_EQ(Bytes(out.begin() + at, out.begin() + at + 3), GetParam().pixel) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Strengths, Step,
                         testing::Values(StepCase{1.0f, {3, 127, 158}},
                                         StepCase{0.15f, {61, 127, 236}}));

TEST(MakeNormalMap, ColumnsWrapAround) {
    // Only the last column is bright. Column 0 takes it as its left neighbour
    // (height falls toward larger x: positive x component); column 3 takes
    // column 0 as its right neighbour, so it sees no slope at all.
    Bytes p(4 * 2, 0);
    p[3] = p[7] = 255;
    Image image;
    image.Assign(1, 4, 2, Buffer(p), ChannelOrder::Rgb);
    image.MakeNormalMap(0, 1.0f);
    const Bytes out = Result(image);
    EXPECT_GT(out[0 * 3], 127);
    EXPECT_LT(out[2 * 3], 127);
    EXPECT_EQ(out[3 * 3], 127);
    EXPECT_EQ(out[0 * 3 + 1], 127);
}

struct ClampCase {
    const char* name;
    int brightRow;
    int row;
    int sign; // of the y component's offset from 127
};

class RowClamp : public testing::TestWithParam<ClampCase> {};

// 3 x 3 picture with one bright row. Rows outside the picture repeat the
// edge row; wrapping them instead would cancel the slopes checked here.
TEST_P(RowClamp, EdgeRowsRepeatThemselves) {
    const ClampCase& c = GetParam();
    Bytes p(9, 0);
    for (int x = 0; x < 3; ++x) {
        p[static_cast<std::size_t>(c.brightRow) * 3 + x] = 255;
    }
    Image image;
    image.Assign(1, 3, 3, Buffer(p), ChannelOrder::Rgb);
    image.MakeNormalMap(0, 1.0f);
    // Picks the middle column of the row under test, then byte 1 of that pixel, the y component.
    const int y = Result(image)[(static_cast<std::size_t>(c.row) * 3 + 1) * 3 + 1];
    // The two comparisons subtract to 1, 0 or -1. With row 0 bright, row 0 sees 255 above and 0
    // below, so y rises over 127; row 2 sees 0 on both sides and stays level.
    EXPECT_EQ((y > 127) - (y < 127), c.sign) << "y component " << y;
}

INSTANTIATE_TEST_SUITE_P(Rows, RowClamp,
                         testing::Values(ClampCase{"TopRowAboveItself", 0, 0, 1},
                                         ClampCase{"BottomRowBelowItself", 2, 2, -1},
                                         ClampCase{"OppositeEdgeUnaffected", 0, 2, 0}),
                         [](const testing::TestParamInfo<ClampCase>& info) {
                             return info.param.name;
                         });

TEST(MakeNormalMap, OnePixelPictureIsFlat) {
    Image image;
    // The neighbours of a single pixel are that pixel itself, so the differences cancel whatever
    // its value.
    image.Assign(3, 1, 1, Buffer({200, 10, 30}), ChannelOrder::Rgb);
    image.MakeNormalMap(1, 1.0f);
    EXPECT_EQ(Result(image), (Bytes{127, 127, 255}));
}

TEST(MakeNormalMap, EmptyPictureStaysEmpty) {
    Image image;
    image.MakeNormalMap(0, 1.0f);
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(image.BytesPerPixel(), 0);
}

struct RandomCase {
    int bytesPerPixel;
    int width;
    int height;
    int channel;
    float strength;
    int step = 255;       // largest change from one sample to the next (255: noise)
    int levelColumns = 0; // leading columns held level (at 100)
};

class MatchesFormula : public testing::TestWithParam<RandomCase> {};

TEST_P(MatchesFormula, ByteForByte) {
    const RandomCase& c = GetParam();
    // The seed comes from the case's sizes, so a failing picture comes back on the next run. The
    // standard fixes the output of mt19937, and no library distribution is involved.
    std::mt19937 random(static_cast<unsigned>(c.width * 131 + c.height * 7 + c.bytesPerPixel));
    Bytes p(static_cast<std::size_t>(c.width) * c.height * c.bytesPerPixel);
    // A bounded random walk: small steps keep the gradients small, as in
    // smooth height pictures; 255 gives noise with gradients of any size.
    int value = 128;
    for (std::uint8_t& b : p) {
        // Gives -step..step: for step 2 the remainder is 0..4 and the change -2..2. Step 0 leaves
        // the value at 128 throughout, a flat picture.
        const int change = static_cast<int>(random() % (2 * c.step + 1)) - c.step;
        // The walk runs over bytes, not pixels. In a 3-byte picture with step 2, the same channel
        // of the next pixel can therefore differ by 6.
        value =
            c.step >= 255 ? static_cast<int>(random() & 0xFF) : std::clamp(value + change, 0, 255);
        b = static_cast<std::uint8_t>(value);
    }
    for (int y = 0; y < c.height; ++y) {
        // x counts bytes here: 20 level columns of a 3-byte picture cover the first 60 bytes of a
        // row.
        for (int x = 0; x < c.levelColumns * c.bytesPerPixel; ++x) {
            p[(static_cast<std::size_t>(y) * c.width) * c.bytesPerPixel + x] = 100;
        }
    }
    Image image;
    image.Assign(c.bytesPerPixel, c.width, c.height, Buffer(p), ChannelOrder::Bgr);
    // Must come before the conversion below, which overwrites the heights.
    const Bytes expected = ReferenceNormalMap(image, c.channel, c.strength);
    image.MakeNormalMap(c.channel, c.strength);
    EXPECT_EQ(image.Width(), c.width);
    EXPECT_EQ(image.Height(), c.height);
    EXPECT_EQ(Result(image), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, MatchesFormula,
    testing::Values(RandomCase{1, 1, 1, 0, 1.0f}, RandomCase{1, 2, 5, 0, 1.0f},
                    RandomCase{3, 3, 2, 0, 0.15f}, RandomCase{3, 4, 4, 2, 1.0f},
                    RandomCase{3, 5, 7, 1, 0.15f}, RandomCase{4, 9, 3, 7, 1.0f},
                    RandomCase{4, 17, 11, 3, 2.5f}, RandomCase{2, 33, 9, 1, 0.15f},
                    RandomCase{3, 64, 16, 0, 1.0f}, RandomCase{1, 64, 16, 0, 1.0f, 2},
                    RandomCase{1, 83, 9, 0, 0.15f, 3}, RandomCase{3, 50, 12, 1, 1.0f, 6},
                    RandomCase{4, 41, 7, 2, 2.5f, 1}, RandomCase{1, 70, 5, 0, 1.0f, 255, 33},
                    RandomCase{3, 45, 4, 0, 0.15f, 2, 20}, RandomCase{1, 64, 3, 0, 1.0f, 0}));

} // namespace
