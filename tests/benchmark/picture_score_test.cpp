// The picture check's scoring: PSNR, the share of pixels off beyond the
// tolerance, the pass rule at its edges, the difference picture, and reading
// the reference PNGs back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "benchmark/PictureScore.h"
#include "benchmark/PngFile.h"

namespace {

CapturedFrame Flat(std::uint32_t w, std::uint32_t h, std::uint8_t value) {
    CapturedFrame f;
    f.width = w;
    f.height = h;
    f.pitch = static_cast<std::int32_t>(w * 4);
    f.bgra.assign(static_cast<std::size_t>(f.pitch) * h, value);
    return f;
}

std::uint8_t* At(CapturedFrame& f, std::uint32_t x, std::uint32_t y) {
    return f.bgra.data() + static_cast<std::size_t>(y) * f.pitch + 4 * x;
}

TEST(PictureScore, PsnrAndShareOff) {
    struct Case {
        const char* name;
        int channel;  // which channel of pixel (1, 2) differs; 3 is alpha
        int delta;    // by how much
        double psnr;  // expected, inf when identical
        double share; // expected share off beyond a tolerance of 25
    };
    // 4x4 pixels, 48 colour samples: one sample off by d gives an MSE of d*d/48.
    const Case cases[] = {
        {"identical", 0, 0, INFINITY, 0.0},
        {"within tolerance", 2, 25, 10 * std::log10(255.0 * 255.0 * 48 / 625), 0.0},
        {"just beyond", 0, 26, 10 * std::log10(255.0 * 255.0 * 48 / 676), 1.0 / 16},
        {"far off", 1, 150, 10 * std::log10(255.0 * 255.0 * 48 / 22500), 1.0 / 16},
        {"alpha is not shown", 3, 200, INFINITY, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CapturedFrame a = Flat(4, 4, 100);
        CapturedFrame b = a;
        At(b, 1, 2)[c.channel] = static_cast<std::uint8_t>(100 + c.delta);
        const PictureScore s = ScorePictures(a, b, 25);
        if (std::isinf(c.psnr)) {
            EXPECT_TRUE(std::isinf(s.psnr));
        } else {
            EXPECT_NEAR(s.psnr, c.psnr, 1e-9);
        }
        EXPECT_DOUBLE_EQ(s.shareOff, c.share);
    }
}

// A seam (a line one or two pixels wide, where rasterisers differ at an edge)
// is no patch, however long; a block of 3x3 off pixels has one pixel in a
// patch, 4x3 two; a pixel on the border has fewer than eight neighbours and
// is never in one.
TEST(PictureScore, PatchesAreAreasNotSeams) {
    struct Case {
        const char* name;
        std::uint32_t x0, y0, x1, y1; // the block set off, inclusive
        double patch;                 // expected patch pixels of 8x6
    };
    const Case cases[] = {
        {"a seam of one pixel", 0, 2, 7, 2, 0},
        {"a seam of two pixels", 0, 2, 7, 3, 0},
        {"3x3", 2, 1, 4, 3, 1},
        {"4x3", 2, 1, 5, 3, 2},
        {"two columns along the border", 0, 0, 1, 5, 0},
        {"everything", 0, 0, 7, 5, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CapturedFrame a = Flat(8, 6, 0);
        CapturedFrame b = a;
        for (std::uint32_t y = c.y0; y <= c.y1; ++y) {
            for (std::uint32_t x = c.x0; x <= c.x1; ++x) {
                At(b, x, y)[1] = 200;
            }
        }
        EXPECT_DOUBLE_EQ(ScorePictures(a, b, 10).patchOff, c.patch / 48.0);
    }
}

TEST(PictureScore, PassRuleAtItsEdges) {
    const PictureTolerance t{30.0, 25, 0.01, 0.001};
    EXPECT_TRUE(Passes({INFINITY, 0.0, 0.0}, t));
    EXPECT_TRUE(Passes({30.0, 0.01, 0.001}, t));
    EXPECT_FALSE(Passes({29.99, 0.0, 0.0}, t));
    EXPECT_FALSE(Passes({50.0, 0.0101, 0.0}, t));
    EXPECT_FALSE(Passes({50.0, 0.0, 0.0011}, t));
}

TEST(PictureScore, DifferenceIsAmplifiedAndClipped) {
    const CapturedFrame a = Flat(2, 1, 100);
    CapturedFrame b = a;
    At(b, 0, 0)[2] = 103; // red off by 3
    At(b, 1, 0)[0] = 0;   // blue off by 100
    CapturedFrame d = AmplifiedDifference(a, b, 8);
    EXPECT_EQ(At(d, 0, 0)[2], 24);
    EXPECT_EQ(At(d, 0, 0)[1], 0);
    EXPECT_EQ(At(d, 1, 0)[0], 255);
    EXPECT_EQ(At(d, 1, 0)[3], 255);
}

TEST(PngFile, ReadsWhatIsWrittenAndRefusesDamage) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orvanta-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    CapturedFrame picture = Flat(3, 2, 0);
    At(picture, 2, 1)[0] = 7;
    At(picture, 2, 1)[1] = 8;
    At(picture, 2, 1)[2] = 9;
    for (std::uint32_t x = 0; x < 3; ++x) {
        for (std::uint32_t y = 0; y < 2; ++y) {
            At(picture, x, y)[3] = 255;
        }
    }
    const std::vector<std::uint8_t> bytes = EncodePng(picture);
    const auto write = [&](const char* name, std::size_t length) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(length));
        return (dir / name).string();
    };
    std::string error;
    const std::optional<CapturedFrame> read = ReadPngFile(write("whole.png", bytes.size()), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->width, 3u);
    EXPECT_EQ(read->height, 2u);
    EXPECT_EQ(read->bgra, picture.bgra);

    for (const std::string& path : {write("cut.png", bytes.size() / 2), write("empty.png", 0),
                                    (dir / "missing.png").string()}) {
        SCOPED_TRACE(path);
        error.clear();
        EXPECT_FALSE(ReadPngFile(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
