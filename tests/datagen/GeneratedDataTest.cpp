// Every file the generator wrote into the run directory, read with the
// program's own readers (the build generates the data before the tests run).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "DatagenTestSupport.h"
#include "assets/Model.h"
#include "assets/TextureHandle.h"
#include "image/Image.h"

namespace {

const std::string kRun = ORVANTA_RUN_DIR;

// What the reader must report for one file, and the format to ask of the texture. The two are
// separate because a grey picture has one byte per pixel and is still requested as R8G8B8.
struct PictureCase {
    const char* path;
    int width, height, bytesPerPixel;
    Format format;
};

const PictureCase kPictures[] = {
    {"data/Orvanta/mercury.jpg", 1024, 512, 3, Format::R8G8B8},
    {"data/Orvanta/venus.jpg", 1024, 512, 3, Format::R8G8B8},
    {"data/Orvanta/earth_2.jpg", 2048, 1024, 3, Format::R8G8B8},
    {"data/Orvanta/Earthbump.JPG", 2048, 1024, 1, Format::R8G8B8},
    {"data/Orvanta/mars.jpg", 1024, 512, 3, Format::R8G8B8},
    {"data/Orvanta/marsbump.jpg", 1024, 512, 1, Format::R8G8B8},
    {"data/Orvanta/jupiter.jpg", 2048, 1024, 3, Format::R8G8B8},
    {"data/Orvanta/saturn.jpg", 1024, 512, 3, Format::R8G8B8},
    {"data/Orvanta/uranus.jpg", 1024, 512, 3, Format::R8G8B8},
    {"data/Orvanta/neptune.jpg", 1024, 512, 3, Format::R8G8B8},
    {"data/Orvanta/pluto.jpg", 1024, 512, 3, Format::R8G8B8},
    {"data/Orvanta/moon_1024.JPG", 1024, 512, 3, Format::R8G8B8},
    {"data/Orvanta/saturn-rings.tga", 1024, 8, 4, Format::A8R8G8B8},
    {"data/Orvanta/sun.bmp", 256, 8, 3, Format::R8G8B8},
    {"data/Particle.bmp", 64, 64, 3, Format::R8G8B8},
    {"data/font.bmp", 256, 256, 3, Format::R8G8B8},
};

class GeneratedData : public testing::Test {
  protected:
    void SetUp() override {
        // The paths in the tables are relative to the run directory. The change is process-wide
        // and stays in force after the test.
        std::filesystem::current_path(kRun);
        // One file stands for the whole generated set. Without it the test is skipped, not failed,
        // so a build without the data target stays green.
        if (!std::filesystem::exists("data/Orvanta/Ventus.mid")) {
            GTEST_SKIP() << "no generated data in " << kRun << " (build the orvanta_data target)";
        }
    }
};

TEST_F(GeneratedData, EveryPictureReadsWithItsSizeAndBecomesATexture) {
    // Installed before the first texture is made and removed after the last one is destroyed,
    // since each texture lives only for one turn of the loop.
    ProgramReaders readers;
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.path);
        Image image;
        ASSERT_TRUE(image.TryLoad(c.path));
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_EQ(image.BytesPerPixel(), c.bytesPerPixel);
        TextureHandle texture;
        EXPECT_TRUE(texture.LoadFromFile(c.path, c.format));
    }
    // A reader may show a message and still return a result, so silence is checked separately.
    EXPECT_TRUE(readers.Messages().empty());
}

TEST_F(GeneratedData, HeightPicturesBecomeNormalMaps) {
    for (const char* path :
         {"data/Orvanta/mercury.jpg", "data/Orvanta/Earthbump.JPG", "data/Orvanta/marsbump.jpg"}) {
        SCOPED_TRACE(path);
        Image image;
        ASSERT_TRUE(image.TryLoad(path));
        image.MakeNormalMap(0, 1.0f);
        ASSERT_EQ(image.BytesPerPixel(), 3);
        // Relief must tilt a fair share of the normals away from straight up.
        size_t tilted = 0, count = size_t(image.Width()) * image.Height();
        // The third byte of each pixel is the normal's upward part, near 255 on flat ground; below
        // 250 counts as tilted. A 1024 x 512 picture has 524288 pixels, so more than 1048 of them
        // must tilt. A flat height picture would give none.
        for (size_t i = 0; i < count; ++i) {
            tilted += image.Pixels()[i * 3 + 2] < 250 ? 1 : 0;
        }
        EXPECT_GT(tilted, count / 500);
    }
}

struct ModelCase {
    const char* path;
    float minHalf, maxHalf; // half-extents along every axis, in file units
    int minFaces;           // the central rock is seen close up, the others small
};

TEST_F(GeneratedData, EveryModelReadsAsOneTexturedRockOfItsSize) {
    const ModelCase models[] = {
        {"data/Orvanta/phobos_t.3DS", 7.0f, 16.0f, 9000},
        {"data/Orvanta/aster1.3DS", 1.5f, 6.0f, 300},
        {"data/Orvanta/aster2.3DS", 1.5f, 6.0f, 300},
        {"data/Orvanta/aster3.3DS", 1.5f, 6.0f, 300},
        {"data/Orvanta/aster4.3DS", 1.5f, 6.0f, 300},
        {"data/Orvanta/toutatis_t.3DS", 1.2f, 6.0f, 300},
    };
    ProgramReaders readers;
    for (const ModelCase& c : models) {
        SCOPED_TRACE(c.path);
        // A fresh model for each file, so that nothing carries over from the one before.
        Model model;
        ASSERT_TRUE(model.Load(c.path));
        ASSERT_EQ(model.Objects().size(), 1u);
        const ModelObject& o = model.Objects()[0];
        EXPECT_EQ(o.materialIndex, 0);
        EXPECT_TRUE(o.textured);
        EXPECT_GE(o.faceCount, c.minFaces);
        EXPECT_EQ(o.textureCoordinateCount, o.vertexCount);
        // The bounds start inside out, far beyond the largest allowed size, so the first vertex
        // sets both.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        size_t outward = 0;
        for (int i = 0; i < o.vertexCount; ++i) {
            const float v[3] = {o.vertices[i].x, o.vertices[i].y, o.vertices[i].z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
            const Vector3& n = o.normals[i];
            // The dot product of normal and position is positive when the normal points away from
            // the origin. This works as a test of outwardness because the rock surrounds the
            // origin.
            outward += (n.x * v[0] + n.y * v[1] + n.z * v[2]) > 0 ? 1 : 0;
        }
        for (int k = 0; k < 3; ++k) {
            // All three axes share the same limits, so a swap of axes in the reader does not
            // matter here.
            float half = (hi[k] - lo[k]) / 2;
            EXPECT_GE(half, c.minHalf) << "axis " << k;
            EXPECT_LE(half, c.maxHalf) << "axis " << k;
        }
        // Faces wind so that the computed normals point out of the rock.
        EXPECT_GT(outward, size_t(o.vertexCount) * 95 / 100);
    }
    EXPECT_TRUE(readers.Messages().empty());
}

TEST_F(GeneratedData, RingProfileHasItsRingsAndGaps) {
    Image rings;
    ASSERT_TRUE(rings.TryLoad("data/Orvanta/saturn-rings.tga"));
    ASSERT_EQ(rings.BytesPerPixel(), 4);
    // Samples the alpha of the first row at u from 0 to 1 across the width: 0.2 of 1024 is column
    // 204. The min keeps u = 1 on the last column.
    auto alpha = [&](double u) {
        int x = std::min(rings.Width() - 1, int(u * rings.Width()));
        return rings.Pixels()[x * 4 + 3];
    };
    // The order to hold is B ring densest, then A, then C, with the Cassini gap the clearest of
    // the four. Only the order is fixed, so the exact opacities can be retuned.
    const int cRing = alpha(0.2), bRing = alpha(0.55), cassini = alpha(0.70), aRing = alpha(0.8);
    EXPECT_GT(bRing, aRing);
    EXPECT_GT(aRing, cRing);
    EXPECT_GT(cRing, cassini);
    EXPECT_LT(alpha(0.999), 8);
    // Every row is the same profile, so v = 0 samples it whatever the row order.
    for (int y = 1; y < rings.Height(); ++y) {
        EXPECT_EQ(0, std::memcmp(rings.Pixels(), rings.Pixels() + y * rings.RowBytes(),
                                 rings.RowBytes()));
    }
}

TEST_F(GeneratedData, FontCellsHoldGlyphsAndTheFrameEdgesTile) {
    Image font;
    ASSERT_TRUE(font.TryLoad("data/font.bmp"));
    // BMP rows come bottom-up: picture row y is memory row 255 - y.
    auto at = [&](int x, int y) { return font.Pixels()[(255 - y) * font.RowBytes() + x * 3]; };
    // Sums the first channel over one 16 x 16 cell, with 16 cells to a row: cell 33 starts at x
    // 16, y 32. Zero means a blank cell.
    auto ink = [&](int cell) {
        int sum = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                sum += at((cell % 16) * 16 + x, (cell / 16) * 16 + y);
            }
        }
        return sum;
    };
    EXPECT_EQ(ink(0), 0); // space
    // Cells start at the space, code 32, so '!' (33) is cell 1 in bank 0 and cell 129 in bank 1.
    // The second bank must carry more than half the ink of the first, which catches glyphs that
    // are missing or mostly cut off.
    for (int code = 33; code <= 126; ++code) {
        EXPECT_GT(ink(code - 32), 0) << "bank 0 code " << code;
        EXPECT_GT(ink(128 + code - 32), ink(code - 32) / 2) << "bank 1 code " << code;
    }
    // Top and bottom edge pieces (cells 115 and 121) are solid across the whole
    // cell width, so copies 11 pixels apart join without a gap.
    for (int cell : {115, 121}) {
        // Cell 115 is column 3 of row 7, so its corner is at x 48, y 112.
        int x0 = (cell % 16) * 16, y0 = (cell / 16) * 16;
        int best = 0;
        for (int y = 0; y < 16; ++y) {
            // row ends as the darkest pixel of one line and best as the brightest of those, so
            // best reaches 255 only if some line is fully lit from edge to edge. One dark pixel at
            // either side would leave a gap.
            int row = 255;
            for (int x = 0; x < 16; ++x) {
                row = std::min<int>(row, at(x0 + x, y0 + y));
            }
            best = std::max(best, row);
        }
        EXPECT_EQ(best, 255) << "cell " << cell;
    }
}

} // namespace
