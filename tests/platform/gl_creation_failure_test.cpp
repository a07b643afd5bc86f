// A creation the OpenGL device refuses, met where the program meets it: in
// the texture creator that loads every picture. The refusal comes back as a
// failure with nothing made and no GL error, and the device goes on making
// and drawing textures.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "platform/D3dxTexture.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

// A 24-bit BMP file of one colour (packed RGB), as it would lie in memory.
std::vector<std::uint8_t> BmpOfOneColour(std::uint32_t width, std::uint32_t height,
                                         std::uint32_t rgb) {
    const std::uint32_t stride = (width * 3 + 3) & ~3u;
    std::vector<std::uint8_t> b(54 + std::size_t{stride} * height, 0);
    const auto put32 = [&b](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    b[26] = 1;
    b[28] = 24;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* p = b.data() + 54 + std::size_t{stride} * y;
        for (std::uint32_t x = 0; x < width; ++x, p += 3) {
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
    return b;
}

Result TextureFromBmp(Device& device, const std::vector<std::uint8_t>& file,
                      std::unique_ptr<Texture>& out) {
    return CreateTextureFromFileInMemoryEx(device, file.data(), file.size(), 0, 0, kD3dxDefault, 0,
                                           Format::R8G8B8, Pool::Default, kD3dxFilterBox,
                                           kD3dxFilterBox, 0xFF000000u, out);
}

class GlCreationFailure : public GlDeviceFixture {};

TEST_F(GlCreationFailure, APictureTooWideForTheDeviceFailsWithNothingMade) {
    constexpr std::uint32_t kColour = 0x30A050u;
    // Wider than any texture the device makes; one row keeps it small.
    std::unique_ptr<Texture> texture;
    EXPECT_TRUE(Failed(TextureFromBmp(D(), BmpOfOneColour(9000, 1, kColour), texture)));
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The next picture is made and drawn as usual.
    ASSERT_TRUE(Succeeded(TextureFromBmp(D(), BmpOfOneColour(4, 2, kColour), texture)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->LevelCount(), 3u);
    Begin();
    D().SetTexture(0, texture.get());
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
    Draw(ColorTexQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu), Fvf::ColoredTexturedVertex);
    D().EndScene();
    PresentAndCapture();
    D().SetTexture(0, nullptr);
    EXPECT_TRUE(RgbNear(Pixel(32, 32), 0xFF000000u | kColour, 1));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
