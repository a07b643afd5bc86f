/*
 * Turns small BMP, TGA and JPEG pictures into textures and checks the bytes that reach each mip
 * level. Most tests write a file to a temporary directory, call Create, which fills texture_
 * through a recording device, and then read the newest recorded texture with Level. Expected bytes
 * are B, G, R, A with the top row first, four per texel even where a 24-bit format is asked for.
 * The last test needs no device: it compares ResampleLevel with the general block filter on
 * generated noise.
 */
#include <gtest/gtest.h>

#include "platform/D3dxTexture.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

// Top-down B, G, R rows to the stored rows of a 24-bit BMP (bottom first).
Bytes BmpRows(int width, const std::vector<Bytes>& topDownRows) {
    Bytes rows;
    for (auto r = topDownRows.rbegin(); r != topDownRows.rend(); ++r) {
        Bytes row = *r;
        // BMP rows are padded to a multiple of four bytes: width 1 gives 3 bytes stored as 4,
        // width 5 gives 15 stored as 16, and width 4 gives 12 with no padding.
        row.resize(static_cast<std::size_t>((width * 3 + 3) & ~3), 0);
        Append(rows, row);
    }
    return rows;
}

// The height is the number of rows, while the width is taken on trust: each row must hold width *
// 3 bytes, or the padding step cuts or zero-fills it. The positive height marks the rows as stored
// bottom first, which matches BmpRows.
Bytes Bmp24(int width, const std::vector<Bytes>& topDownRows) {
    BmpSpec s;
    s.width = width;
    s.height = static_cast<std::int32_t>(topDownRows.size());
    s.rows = BmpRows(width, topDownRows);
    return BmpFile(s);
}

class D3dxTexture : public testing::Test {
  protected:
    // The default key is opaque black. Size is used for both width and height, and 0 keeps the
    // size of the picture. The level count is left at the default, which gives a full mip chain.
    Result Create(const std::string& path, Format format, std::uint32_t colorKey = 0xFF000000,
                  std::uint32_t size = 0) {
        return CreateTextureFromFileEx(device_, path.c_str(), size, size, kD3dxDefault, 0, format,
                                       Pool::Default, kD3dxFilterBox, kD3dxFilterBox, colorKey,
                                       texture_);
    }
    // Needs at least one created texture, so tests assert that Create succeeded before they look
    // at a level.
    const RecordedTexture& Recorded() const { return device_.Textures().back(); }
    const Bytes& Level(std::size_t i) const { return Recorded().levelData.at(i); }

    TempDir dir_;
    RecordingDevice device_;
    // Declared after the device so that the texture is destroyed first. Successive Create calls in
    // one test reuse it.
    std::unique_ptr<Texture> texture_;
};

TEST_F(D3dxTexture, BuildsABoxFilteredChainDownToOnePixel) {
    // Blue channel: top row 0, 100, 200, 50; bottom row 10, 110, 210, 60.
    const std::string path =
        dir_.Write("p.bmp", Bmp24(4, {{0, 1, 2, 100, 1, 2, 200, 1, 2, 50, 1, 2},
                                      {10, 1, 2, 110, 1, 2, 210, 1, 2, 60, 1, 2}}));
    ASSERT_TRUE(Succeeded(Create(path, Format::X8R8G8B8)));
    ASSERT_NE(texture_, nullptr);
    // 4 x 2, 2 x 1 and 1 x 1: a side that has reached 1 stays there while the other goes on
    // halving.
    ASSERT_EQ(Recorded().levels, 3u);
    EXPECT_EQ(Level(0).size(), 4u * 2 * 4);
    EXPECT_EQ(Level(0)[0], 0);
    EXPECT_EQ(Level(0)[4 * 4], 10); // second row starts with the bottom row
    // Each texel averages a 2 x 2 block: (0 + 100 + 10 + 110) / 4 = 55 and (200 + 50 + 210 + 60) /
    // 4 = 130. Alpha is 255 because the source has none.
    EXPECT_EQ(Level(1), (Bytes{55, 1, 2, 255, 130, 1, 2, 255}));
    // (55 + 130) / 2 = 92.5, which rounds up to 93.
    EXPECT_EQ(Level(2), (Bytes{93, 1, 2, 255}));
}

TEST_F(D3dxTexture, OddSizesHalveRoundingDown) {
    // Three rows of five pixels, all one value, so the averages are 80 whatever the weights and
    // only the sizes are under test: 5 x 3, 2 x 1, 1 x 1.
    std::vector<Bytes> rows(3, Bytes(15, 80));
    ASSERT_TRUE(Succeeded(Create(dir_.Write("p.bmp", Bmp24(5, rows)), Format::R8G8B8)));
    ASSERT_EQ(Recorded().levels, 3u);
    EXPECT_EQ(Level(1), (Bytes{80, 80, 80, 255, 80, 80, 80, 255})); // 2 x 1
    EXPECT_EQ(Level(2), (Bytes{80, 80, 80, 255}));
}

TEST_F(D3dxTexture, OpaqueBlackBecomesTransparentBlack) {
    TgaSpec s;
    s.width = 4;
    s.height = 1;
    s.depth = 32;
    s.data = {0, 0, 0, 255, 0, 0, 0, 128, 1, 0, 0, 255, 0, 0, 0, 0};
    const std::string path = dir_.Write("k.tga", TgaFile(s));
    ASSERT_TRUE(Succeeded(Create(path, Format::A8R8G8B8)));
    // The key is compared with alpha included. Only the first texel matches 0xFF000000; black with
    // alpha 128 and nearly black with blue 1 stay unchanged.
    EXPECT_EQ(Level(0), (Bytes{0, 0, 0, 0, 0, 0, 0, 128, 1, 0, 0, 255, 0, 0, 0, 0}));
    // Without a key the texels stay as they are.
    ASSERT_TRUE(Succeeded(Create(path, Format::A8R8G8B8, 0)));
    EXPECT_EQ(Level(0), s.data);
}

TEST_F(D3dxTexture, KeyedTexelsFeedTheMipChainWithZeroAlpha) {
    TgaSpec s;
    s.width = 2;
    s.height = 1;
    s.depth = 32;
    s.data = {0, 0, 0, 255, 200, 100, 50, 255};
    ASSERT_TRUE(Succeeded(Create(dir_.Write("k.tga", TgaFile(s)), Format::A8R8G8B8)));
    // Keying comes before filtering. The first texel is already 0, 0, 0, 0, so alpha averages to
    // 127.5 and rounds to 128; filtering first would have left 255.
    EXPECT_EQ(Level(1), (Bytes{100, 50, 25, 128}));
}

struct OrientationCase {
    const char* name;
    std::string file;
    Bytes bytes;
    Bytes expectedLevel0; // B, G, R, A, top row first
};

// The same two pixels, red then blue, in each storage order. Wherever the file puts them, level 0
// must start with red.
std::vector<OrientationCase> OrientationCases() {
    const Bytes top = {0, 0, 200}; // red as B, G, R
    const Bytes bottom = {200, 0, 0};
    BmpSpec topDown;
    topDown.width = 1;
    // A negative height marks a BMP whose rows are stored top first. Each row here is one pixel
    // plus one byte of padding.
    topDown.height = -2;
    topDown.rows = {0, 0, 200, 0, 200, 0, 0, 0};
    TgaSpec bottomLeft; // stored bottom row first
    bottomLeft.width = 1;
    bottomLeft.height = 2;
    bottomLeft.data = {200, 0, 0, 0, 0, 200};
    TgaSpec topLeft = bottomLeft;
    // Bit 0x20 of the TGA descriptor puts the origin at the top, so the data is swapped to match.
    topLeft.descriptor = 0x20;
    topLeft.data = {0, 0, 200, 200, 0, 0};
    TgaSpec rle = bottomLeft;
    rle.imageType = 10;
    // Type 10 is run-length encoded true colour. A packet header of 0x00 has its high bit clear
    // and so means one raw pixel follows.
    rle.data = {0x00, 200, 0, 0, 0x00, 0, 0, 200};
    TgaSpec rightToLeft;
    rightToLeft.width = 2;
    rightToLeft.height = 1;
    // Bit 0x10 marks columns stored right to left, which is why blue comes first in the data.
    rightToLeft.descriptor = 0x10;
    rightToLeft.data = {200, 0, 0, 0, 0, 200};
    const Bytes expected = {0, 0, 200, 255, 200, 0, 0, 255};
    return {
        {"BmpBottomUp", "a.bmp", Bmp24(1, {top, bottom}), expected},
        {"BmpTopDown", "b.bmp", BmpFile(topDown), expected},
        {"TgaBottomLeft", "c.tga", TgaFile(bottomLeft), expected},
        {"TgaTopLeft", "d.tga", TgaFile(topLeft), expected},
        {"TgaRle", "e.tga", TgaFile(rle), expected},
        // Pixels stored right to left: the first stored pixel is the right one.
        {"TgaRightToLeft", "f.tga", TgaFile(rightToLeft), {0, 0, 200, 255, 200, 0, 0, 255}},
    };
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface and not through TestWithParam, which would bring in a second Test base.
class Orientation : public D3dxTexture, public testing::WithParamInterface<OrientationCase> {};

TEST_P(Orientation, TopRowComesFirst) {
    const OrientationCase& c = GetParam();
    ASSERT_TRUE(Succeeded(Create(dir_.Write(c.file, c.bytes), Format::R8G8B8)));
    EXPECT_EQ(Level(0), c.expectedLevel0);
}

INSTANTIATE_TEST_SUITE_P(Sources, Orientation, testing::ValuesIn(OrientationCases()),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                             return info.param.name;
                         });

TEST_F(D3dxTexture, JpegTopRowComesFirst) {
    Bytes grey(16 * 16, 250);
    // The edge falls after row 8, on a JPEG block boundary, so each 8 x 8 block is uniform and the
    // two halves don't bleed into each other.
    std::fill(grey.begin() + 8 * 16, grey.end(), 5); // dark lower half
    ASSERT_TRUE(Succeeded(Create(dir_.Write("j.jpg", JpegFile(16, 16, 1, grey)), Format::R8G8B8)));
    // JPEG is lossy, so the values are bounded and not compared exactly.
    EXPECT_GT(Level(0)[0], 230);
    // Byte 15 * 16 * 4 is the first texel of the last row.
    EXPECT_LT(Level(0)[15 * 16 * 4], 25);
    EXPECT_EQ(Level(0)[0], Level(0)[2]); // grey: blue equals red
}

struct FormatCase {
    const char* name;
    Format asked;
    Format created;
    Bytes texel; // from the 32-bit TGA pixel B=0x0F, G=0x0F, R=0xFF, A=0x40
};

class Formats : public D3dxTexture, public testing::WithParamInterface<FormatCase> {};

TEST_P(Formats, ConvertToWhatTheFormatHolds) {
    TgaSpec s;
    // Width and height keep the defaults of the spec, which suit the single pixel of data.
    s.depth = 32;
    s.data = {0x0F, 0x0F, 0xFF, 0x40};
    ASSERT_TRUE(Succeeded(Create(dir_.Write("f.tga", TgaFile(s)), GetParam().asked)));
    EXPECT_EQ(Recorded().format, GetParam().created);
    EXPECT_EQ(Level(0), GetParam().texel);
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, Formats,
    testing::Values(
        FormatCase{"Argb", Format::A8R8G8B8, Format::A8R8G8B8, {0x0F, 0x0F, 0xFF, 0x40}},
        FormatCase{"Rgb", Format::R8G8B8, Format::R8G8B8, {0x0F, 0x0F, 0xFF, 255}},
        FormatCase{"Xrgb", Format::X8R8G8B8, Format::X8R8G8B8, {0x0F, 0x0F, 0xFF, 255}},
        FormatCase{
            "UnknownTakesAlpha", Format::Unknown, Format::A8R8G8B8, {0x0F, 0x0F, 0xFF, 0x40}}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST_F(D3dxTexture, FileNamesMatchWithoutRegardToCase) {
    const std::string stored = dir_.Write("Models/MP5SIL.bmp", Bmp24(1, {{1, 2, 3}}));
    // Both the directory and the file name differ in case from what was stored.
    ASSERT_TRUE(Succeeded(Create(dir_.File("models/mp5sil.BMP"), Format::R8G8B8)));
    EXPECT_EQ(Level(0), (Bytes{1, 2, 3, 255}));
    EXPECT_EQ(Create(dir_.File("models/other.bmp"), Format::R8G8B8), kFail);
    // The failed call also clears the texture that the earlier success left in texture_.
    EXPECT_EQ(texture_, nullptr);
}

TEST_F(D3dxTexture, RequestedSizeIsBoxFiltered) {
    std::vector<Bytes> rows = {{0, 0, 0, 40, 40, 40, 100, 100, 100, 100, 100, 100},
                               {0, 0, 0, 40, 40, 40, 100, 100, 100, 100, 100, 100},
                               {8, 8, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0},
                               {8, 8, 8, 8, 8, 8, 0, 0, 0, 0, 0, 0}};
    // The key is switched off with 0, since the default would turn the black texels transparent
    // and the last expected texel has alpha 255. Asking for size 2 averages 2 x 2 blocks: (0 + 40
    // + 0 + 40) / 4 = 20.
    ASSERT_TRUE(Succeeded(Create(dir_.Write("s.bmp", Bmp24(4, rows)), Format::R8G8B8, 0, 2)));
    EXPECT_EQ(Recorded().width, 2u);
    EXPECT_EQ(Level(0), (Bytes{20, 20, 20, 255, 100, 100, 100, 255, 8, 8, 8, 255, 0, 0, 0, 255}));
}

TEST_F(D3dxTexture, InMemoryBmp) {
    const Bytes file = Bmp24(2, {{1, 2, 3, 4, 5, 6}});
    ASSERT_TRUE(Succeeded(CreateTextureFromFileInMemoryEx(
        device_, file.data(), file.size(), 0, 0, kD3dxDefault, 0, Format::R8G8B8, Pool::Default,
        kD3dxFilterBox, kD3dxFilterBox, 0xFF000000, texture_)));
    EXPECT_EQ(Level(0), (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
    // Starts with the BMP signature but ends long before a full header, so recognising the type
    // isn't enough to succeed.
    const Bytes junk = {'B', 'M', 1, 2, 3};
    EXPECT_EQ(CreateTextureFromFileInMemoryEx(device_, junk.data(), junk.size(), 0, 0, kD3dxDefault,
                                              0, Format::R8G8B8, Pool::Default, kD3dxFilterBox,
                                              kD3dxFilterBox, 0, texture_),
              kFail);
    EXPECT_EQ(texture_, nullptr);
}

TEST_F(D3dxTexture, FailuresLeaveNothingBehind) {
    const std::string path =
        dir_.Write("p.bmp", Bmp24(2, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}}));
    EXPECT_EQ(Create(path, Format::D16), kInvalidCall);
    EXPECT_EQ(Create(path, Format::R5G6B5), kInvalidCall);
    // Both unsupported formats must be refused before the device is asked for anything.
    EXPECT_EQ(device_.CountCalls(DeviceCall::CreateTexture), 0u);

    device_.FailNth(FailPoint::CreateTexture, 1);
    EXPECT_TRUE(Failed(Create(path, Format::R8G8B8)));
    EXPECT_EQ(texture_, nullptr);

    // The second level cannot be locked: the texture made is released.
    device_.FailNth(FailPoint::TextureLockRect, 2);
    EXPECT_TRUE(Failed(Create(path, Format::R8G8B8)));
    EXPECT_EQ(texture_, nullptr);
    ASSERT_FALSE(device_.Textures().empty());
    // The picture is 2 x 2 and has two levels, so a texture exists by the time the second lock
    // fails. It must have been released, not just left out of the result.
    EXPECT_FALSE(device_.Textures().back().alive);

    EXPECT_EQ(Create(dir_.File("absent.bmp"), Format::R8G8B8), kFail);
    EXPECT_EQ(Create(dir_.Write("x.png", Bytes{1}), Format::R8G8B8), kFail);
}

} // namespace

namespace {

// Fills a level with repeatable pseudo-random bytes, four per texel. The seed depends on the size,
// and its unsigned arithmetic wraps by design.
TextureLevel Noise(std::uint32_t width, std::uint32_t height) {
    TextureLevel level;
    level.width = width;
    level.height = height;
    level.pixels.reset(new std::uint8_t[std::size_t{width} * height * 4]);
    std::uint32_t seed = width * 7919 + height;
    for (std::size_t i = 0; i < std::size_t{width} * height * 4; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top byte because the low bits of such a generator repeat after short periods.
        level.pixels[i] = static_cast<std::uint8_t>(seed >> 24);
    }
    return level;
}

// Halving takes a faster way than the general block filter; every size a
// chain or a request can ask for must come out the same, halved or not.
TEST(ResampleLevel, GivesTheBytesOfTheGeneralBlockFilter) {
    struct Case {
        std::uint32_t fromWidth, fromHeight, toWidth, toHeight;
    };
    // Covers exact halves, single rows and columns, an unchanged size, halving along one axis
    // only, odd sizes that round down, and enlargement.
    const Case cases[] = {{8, 4, 4, 2}, {2048, 2, 1024, 1}, {1, 8, 1, 4},    {8, 1, 4, 1},
                          {6, 6, 6, 6}, {6, 6, 3, 6},       {5, 3, 2, 1},    {7, 6, 3, 3},
                          {3, 2, 6, 4}, {1, 1, 1, 1},       {640, 2, 320, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromWidth << "x" << c.fromHeight << " to " << c.toWidth
                                        << "x" << c.toHeight);
        const TextureLevel source = Noise(c.fromWidth, c.fromHeight);
        for (const bool box : {true, false}) {
            TextureLevel fast;
            TextureLevel general;
            ASSERT_TRUE(ResampleLevel(source, c.toWidth, c.toHeight, box, fast));
            ASSERT_TRUE(ResampleLevelByBlocks(source, c.toWidth, c.toHeight, box, general));
            const std::size_t size = std::size_t{c.toWidth} * c.toHeight * 4;
            // Compared through std::equal so that a failure prints the filter name and not
            // thousands of bytes.
            EXPECT_TRUE(
                std::equal(fast.pixels.get(), fast.pixels.get() + size, general.pixels.get()))
                << (box ? "box" : "point");
        }
    }
}

} // namespace
