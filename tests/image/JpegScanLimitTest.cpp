// Multi-scan JPEG files: every scan passes over the whole picture, so the
// reader refuses files of more than 500 scans (a small file of a large
// picture could otherwise keep it busy for minutes) and reads the others
// exactly as their single-scan equivalent.

#include <gtest/gtest.h>

#include <vector>

#include "image/Image.h"
#include "tests/image/ImageFixtures.h"

namespace {

constexpr int kSize = 16;

Bytes Gradient() {
    Bytes p;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            p.push_back(static_cast<std::uint8_t>((x * 13 + y * 7) % 256));
        }
    }
    return p;
}

// A valid progressive grey JPEG: one DC scan, then per AC coefficient a first
// scan at `levels` bits below full precision and one refinement scan per bit.
// 1 + 63 * (levels + 1) scans in all; the coefficients end at full precision.
Bytes ProgressiveJpeg(int levels) {
    std::vector<jpeg_scan_info> script;
    script.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        script.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, k, k, 0, levels});
        for (int bit = levels; bit > 0; --bit) {
            script.push_back(jpeg_scan_info{1, {0, 0, 0, 0}, k, k, bit, bit - 1});
        }
    }
    return JpegFile(kSize, kSize, 1, Gradient(), 90, &script);
}

struct ScanCase {
    const char* name;
    int levels;
    bool accepted;
};

const ScanCase kScanCases[] = {
    {"SixtyFourScansRead", 0, true},
    {"FourHundredFiftyThreeScansRead", 6, true},
    {"FiveHundredFiveScansRefused", 7, false},
};

class JpegScanLimit : public testing::TestWithParam<ScanCase> {};

TEST_P(JpegScanLimit, ManyScansRefusedOthersReadLikeBaseline) {
    const ScanCase& c = GetParam();
    const Bytes file = ProgressiveJpeg(c.levels);
    Image image;
    ASSERT_EQ(image.ReadJpegFromMemory(file.data(), file.size()), c.accepted);
    if (!c.accepted) {
        EXPECT_FALSE(image.HasPixels());
        return;
    }
    // Same quantisation, coefficients at full precision: the same pixels as
    // the baseline file.
    const Bytes baselineFile = JpegFile(kSize, kSize, 1, Gradient(), 90);
    Image baseline;
    ASSERT_TRUE(baseline.ReadJpegFromMemory(baselineFile.data(), baselineFile.size()));
    ASSERT_EQ(image.Width(), kSize);
    ASSERT_EQ(image.Height(), kSize);
    ASSERT_EQ(image.BytesPerPixel(), 1);
    EXPECT_EQ(Bytes(image.Pixels(), image.Pixels() + image.ByteSize()),
              Bytes(baseline.Pixels(), baseline.Pixels() + baseline.ByteSize()));
}

INSTANTIATE_TEST_SUITE_P(Cases, JpegScanLimit, testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
