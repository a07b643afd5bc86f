/*
 * Checks how a TextureHandle obtains, replaces, binds and releases its one texture, from a file or
 * from an Image in memory. A recording device stands behind the handle and keeps a record of each
 * texture it made, with a flag for whether it is still alive, so a release can be seen after the
 * handle has let go. Some tests make the device refuse a request to show what the handle holds
 * after a failure. File errors are read from the captured messages.
 */
#include <gtest/gtest.h>

#include "assets/TextureHandle.h"
#include "image/Image.h"
#include "tests/assets/AssetsTestSupport.h"

namespace {

class TextureHandleTest : public testing::Test {
  protected:
    // Rows of 3-byte pixels are padded to a multiple of four: a width of 5 needs 15 bytes and
    // takes 16, so 5 by 3 pixels fill 48 bytes.
    std::string Picture(const std::string& name, int width = 4, int height = 2) {
        BmpSpec s;
        s.width = width;
        s.height = height;
        s.rows = Bytes(static_cast<std::size_t>(((width * 3 + 3) & ~3) * height), 60);
        return dir_.Write(name, BmpFile(s));
    }

    // The device is declared before the scope that points at it. Handles are local to the tests
    // and so are destroyed before both.
    TempDir dir_;
    RecordingDevice device_;
    CurrentDeviceScope scope_{&device_};
    MessageCapture messages_;
};

TEST_F(TextureHandleTest, EmptyHandleBindsNoTexture) {
    TextureHandle handle;
    EXPECT_EQ(handle.Get(), nullptr);
    // The call is still made, with null, so that a texture bound earlier to stage 3 does not stay
    // in use.
    handle.BindTexture(*CurrentDevice(), 3);
    EXPECT_EQ(device_.CallTexts({DeviceCall::SetTexture}),
              (std::vector<std::string>{"SetTexture(3, null)"}));
}

TEST_F(TextureHandleTest, LoadsWithTheStandardRequest) {
    TextureHandle handle;
    ASSERT_TRUE(handle.LoadFromFile(Picture("a.bmp", 5, 3).c_str(), Format::A8R8G8B8));
    ASSERT_NE(handle.Get(), nullptr);
    // Own size, full mip chain, usage 0, the caller's format, default pool.
    EXPECT_EQ(device_.CallTexts({DeviceCall::CreateTexture}),
              (std::vector<std::string>{"CreateTexture(5, 3, 0, 0x0, 21, 0)"}));
    // A request for 0 levels gives the full chain: 5x3, 2x1 and 1x1.
    EXPECT_EQ(device_.Textures()[0].levels, 3u);
    handle.BindTexture(*CurrentDevice(), 1);
    EXPECT_EQ(device_.BoundTexture(1), handle.Get());
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(TextureHandleTest, SecondFillReleasesTheFirstBeforeRequestingAnother) {
    TextureHandle handle;
    ASSERT_TRUE(handle.LoadFromFile(Picture("a.bmp").c_str(), Format::R8G8B8));
    // The second request fails: the first texture must already be gone.
    device_.FailNth(FailPoint::CreateTexture, 1);
    EXPECT_FALSE(handle.LoadFromFile(Picture("b.bmp").c_str(), Format::R8G8B8));
    EXPECT_FALSE(device_.Textures()[0].alive);
    EXPECT_EQ(handle.Get(), nullptr);
    ASSERT_TRUE(handle.LoadFromFile(Picture("c.bmp").c_str(), Format::R8G8B8));
    ASSERT_TRUE(handle.LoadFromFile(Picture("d.bmp").c_str(), Format::R8G8B8));
    std::size_t alive = 0;
    // Released textures stay in the device's list, so the ones still alive have to be counted. Of
    // c and d only the later may remain.
    for (const RecordedTexture& t : device_.Textures()) {
        alive += t.alive ? 1 : 0;
    }
    EXPECT_EQ(alive, 1u);
    EXPECT_EQ(device_.TextureIndex(handle.Get()), static_cast<int>(device_.Textures().size()) - 1);
}

// The content is used only when the file is written; otherwise the name is passed on as it is and
// no such file is created.
struct MissingCase {
    const char* name;
    const char* fileName; // relative to the working directory, as callers pass them
    bool written;         // written into the test directory with `content`
    Bytes content;
};

class MissingFile : public TextureHandleTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFile, ShowsTheNameAsPassedAndEmptiesTheHandle) {
    const MissingCase& c = GetParam();
    TextureHandle handle;
    // Fills the handle first, so the checks below show that a failed load empties it rather than
    // finding it empty from the start.
    ASSERT_TRUE(handle.LoadFromFile(Picture("held.bmp").c_str(), Format::R8G8B8));
    const std::string name = c.written ? dir_.Write(c.fileName, c.content) : c.fileName;
    EXPECT_FALSE(handle.LoadFromFile(name.c_str(), Format::R8G8B8));
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(device_.Textures()[0].alive);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    // The text is the bare name with nothing added to it. An absent file, an unknown extension and
    // broken content all give this same box, so the user cannot tell them apart.
    EXPECT_EQ(messages_.Messages()[0].text, name);
    EXPECT_EQ(messages_.Messages()[0].caption, kMissingFileCaptionUtf8);
    EXPECT_EQ(messages_.Messages()[0].buttons, MessageButtons::Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingFile,
    testing::Values(MissingCase{"Relative", "data/no-such-font.bmp", false, {}},
                    MissingCase{"UnknownExtension", "picture.png", true, Bytes{1, 2, 3}},
                    MissingCase{"Undecodable", "bad.jpg", true, Bytes{0xFF, 0xD8, 0xFF, 0}}),
    [](const testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

// Copies the bytes into an array of the kind Image::Assign takes over. Its size must match the
// picture: 3 channels by 2 by 2 pixels need 12 bytes.
std::unique_ptr<std::uint8_t[]> Buffer(const Bytes& bytes) {
    std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), b.get());
    return b;
}

TEST_F(TextureHandleTest, CreateFromImageUploadsTheNormalMapRowsBottomFirst) {
    // Image row 0 is the picture's bottom row (as the JPEG reader leaves it):
    // it becomes the BMP's first stored row and so the texture's last row.
    Image image;
    image.Assign(3, 2, 2, Buffer({10, 20, 30, 11, 21, 31, 40, 50, 60, 41, 51, 61}),
                 ChannelOrder::Rgb);
    TextureHandle handle;
    ASSERT_TRUE(handle.CreateFromImage(image, Format::R8G8B8));
    const RecordedTexture& t = device_.Textures().at(0);
    EXPECT_EQ(t.width, 2u);
    EXPECT_EQ(t.height, 2u);
    EXPECT_EQ(t.format, Format::R8G8B8);
    // Two levels, 2x2 and 1x1.
    EXPECT_EQ(t.levels, 2u);
    // Top row first, B, G, R, A.
    EXPECT_EQ(t.levelData[0],
              (Bytes{60, 50, 40, 255, 61, 51, 41, 255, 30, 20, 10, 255, 31, 21, 11, 255}));
    EXPECT_TRUE(messages_.Messages().empty());
}

// An empty image is turned down before the held texture is released and before the device is asked
// for anything, unlike a refusal by the device.
TEST_F(TextureHandleTest, CreateFromEmptyImageKeepsTheHeldTexture) {
    TextureHandle handle;
    ASSERT_TRUE(handle.LoadFromFile(Picture("a.bmp").c_str(), Format::R8G8B8));
    Texture* held = handle.Get();
    Image empty;
    // Drops the calls made by the load above, so the count below covers CreateFromImage alone.
    device_.ClearCalls();
    EXPECT_FALSE(handle.CreateFromImage(empty, Format::R8G8B8));
    EXPECT_EQ(handle.Get(), held);
    EXPECT_TRUE(device_.Textures()[0].alive);
    EXPECT_EQ(device_.CountCalls(DeviceCall::CreateTexture), 0u);
}

TEST_F(TextureHandleTest, RefusedImageEmptiesTheHandleWithoutMessage) {
    TextureHandle handle;
    ASSERT_TRUE(handle.LoadFromFile(Picture("a.bmp").c_str(), Format::R8G8B8));
    Image image;
    image.Assign(3, 1, 1, Buffer({1, 2, 3}), ChannelOrder::Rgb);
    // The image itself is valid, so the old texture has already been released when the device
    // refuses the new one. The caller learns of it only from the return value.
    device_.FailNth(FailPoint::CreateTexture, 1);
    EXPECT_FALSE(handle.CreateFromImage(image, Format::R8G8B8));
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_FALSE(device_.Textures()[0].alive);
    EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(TextureHandleTest, HandleReleasesItsTextureOnDestruction) {
    {
        // The inner block ends the handle's life before the last check, while the device and its
        // record still exist.
        TextureHandle handle;
        ASSERT_TRUE(handle.LoadFromFile(Picture("a.bmp").c_str(), Format::R8G8B8));
        EXPECT_TRUE(device_.Textures()[0].alive);
    }
    EXPECT_FALSE(device_.Textures()[0].alive);
}

} // namespace
