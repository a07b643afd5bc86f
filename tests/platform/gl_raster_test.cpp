// Texture orientation, fill modes, points and the presented frame of the
// OpenGL device, read back from llvmpipe.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstring>

#include "platform/gl/GlDeviceFactory.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

using GlRaster = GlDeviceFixture;

// Draws small scenes through the OpenGL device and checks chosen pixels of what comes back,
// counting rows from the top. The GlRaster tests that draw geometry follow one path: Begin, then
// stage and render states, then Draw, then PresentAndCapture, after which Pixel reads the frame.
// CountNot adds a check on the whole picture: it counts the pixels that differ from the background
// beyond a tolerance of 8, so stray or missing pixels show up. The front buffer tests instead have
// GetFrontBuffer fill an image surface, then lock it and read its bits.
int CountNot(const GlDeviceFixture& f, std::uint32_t background, int size) {
    int count = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            count += RgbNear(f.Pixel(x, y), background, 8) ? 0 : 1;
        }
    }
    return count;
}

TEST_F(GlRaster, TextureRowZeroIsAtVZero) {
    Begin();
    // Rows top first: red, green; columns: left blue channel set, right not.
    auto texture =
        MakeTexture(2, 2, Format::R8G8B8, {0xFFFF0080u, 0xFFFF0000u, 0xFF00FF80u, 0xFF00FF00u});
    // The stage gets a raw pointer while the unique_ptr keeps ownership, so the stage is cleared
    // again before the texture is destroyed at the end of the test.
    D().SetTexture(0, texture.get());
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
    // TexQuad puts v = 0 on the upper edge and u = 0 on the left one.
    Draw(TexQuad(-1, -1, 1, 1, 0.5f), Fvf::RingVertex);
    PresentAndCapture();
    // On the 64 x 64 target each texel covers a 32 x 32 block. Coordinates 16 and 48 are the block
    // middles, far from the seams between texels.
    EXPECT_TRUE(RgbNear(Pixel(16, 16), 0xFFFF0080u, 1));
    EXPECT_TRUE(RgbNear(Pixel(48, 16), 0xFFFF0000u, 1));
    EXPECT_TRUE(RgbNear(Pixel(16, 48), 0xFF00FF80u, 1));
    EXPECT_TRUE(RgbNear(Pixel(48, 48), 0xFF00FF00u, 1));
    D().SetTexture(0, nullptr);
}

TEST_F(GlRaster, LinearMipmapsAverageTheChain) {
    // A 4 x 4 texture whose smaller levels are filled with other colours: a
    // quad far smaller than the texture samples from the small levels.
    Begin();
    std::unique_ptr<Texture> texture;
    // A level count of 0 asks for the whole chain: 64, 32, 16, 8, 4, 2 and 1 texels wide, the
    // seven levels checked next.
    ASSERT_TRUE(Succeeded(D().CreateTexture(64, 64, 0, 0, Format::R8G8B8, Pool::Default, texture)));
    ASSERT_EQ(texture->LevelCount(), 7u);
    for (std::uint32_t level = 0; level < 7; ++level) {
        SurfaceDesc desc;
        ASSERT_TRUE(Succeeded(texture->GetLevelDesc(level, desc)));
        LockedRect rect;
        ASSERT_TRUE(Succeeded(texture->LockRect(level, rect, 0)));
        // Only level 0 is red, so the colour of a drawn pixel tells whether a smaller level was
        // sampled.
        const std::uint32_t colour = level == 0 ? 0xFFFF0000u : 0xFF0000FFu;
        for (std::uint32_t y = 0; y < desc.height; ++y) {
            // The pitch is in bytes, so the row is found on a byte pointer before the cast;
            // stepping by desc.width would go wrong on padded rows.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(rect.bits) +
                                                         y * rect.pitch);
            std::fill(row, row + desc.width, colour);
        }
        ASSERT_TRUE(Succeeded(texture->UnlockRect(level)));
    }
    D().SetTexture(0, texture.get());
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    for (auto state : {TextureStageState::MinFilter, TextureStageState::MagFilter,
                       TextureStageState::MipFilter}) {
        SetStage(D(), 0, state, TextureFilter::Linear);
    }
    // 64 texels across 16 pixels is 4 texels per pixel, and log2(4) = 2 selects level 2, which is
    // blue. The quad covers columns 0 to 15 and rows 48 to 63, the lower left corner.
    Draw(TexQuad(-1, -1, -0.5f, -0.5f, 0.5f), Fvf::RingVertex); // 16 x 16 pixels
    // The second quad, in the upper right corner, is shrunk just as much, so the mip filter alone
    // accounts for the different colour.
    SetStage(D(), 0, TextureStageState::MipFilter, TextureFilter::None);
    Draw(TexQuad(0.5f, 0.5f, 1, 1, 0.5f), Fvf::RingVertex);
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(8, 56), 0xFF0000FFu, 2)) << "minified: a smaller level";
    EXPECT_TRUE(RgbNear(Pixel(56, 8), 0xFFFF0000u, 2)) << "no mip filter: level 0 only";
    D().SetTexture(0, nullptr);
}

TEST_F(GlRaster, WireframeDrawsOnlyTheEdges) {
    Begin();
    SetState(D(), RenderState::FillMode, FillMode::Wireframe);
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    Draw(ColorQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0xFFFFFFFFu), Fvf::ColoredVertex);
    PresentAndCapture();
    // The square spans 16 to 48 on both axes. This pixel lies off its edges and off both
    // diagonals, so it stays black whichever way the quad is split.
    EXPECT_TRUE(RgbNear(Pixel(24, 36), 0xFF000000u, 0)) << "inside is empty";
    // The outline of a 32 x 32 square plus its diagonal: about 4 * 32 + 32 pixels.
    const int lit = CountNot(*this, 0xFF000000u, kSize);
    // The estimate is 160 pixels. The margin of 40 either way allows for shared corners and line
    // rasterisation, while a filled square would light about 1024.
    EXPECT_GT(lit, 120);
    EXPECT_LT(lit, 200);
}

TEST_F(GlRaster, PointListLightsSinglePixels) {
    Begin();
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    // Pixel centres: NDC (x + 0.5) / 32 - 1.
    auto centre = [](int p) { return (static_cast<float>(p) + 0.5f) / 32.0f - 1.0f; };
    // NDC y grows upwards and pixel rows grow downwards, hence the minus sign: -centre(10) =
    // 0.671875 is the centre of row 10 from the top.
    std::vector<ColorVertex> points = {{centre(10), -centre(10), 0.5f, 0xFFFFFFFFu},
                                       {centre(40), -centre(20), 0.5f, 0xFFFFFFFFu},
                                       {centre(60), -centre(50), 0.5f, 0xFFFFFFFFu}};
    Draw(points, Fvf::ColoredVertex, PrimitiveType::PointList);
    PresentAndCapture();
    // Exactly three lit pixels means that no point spreads to a neighbour; the lines below check
    // where they are.
    EXPECT_EQ(CountNot(*this, 0xFF000000u, kSize), 3);
    EXPECT_TRUE(RgbNear(Pixel(10, 10), 0xFFFFFFFFu, 0));
    EXPECT_TRUE(RgbNear(Pixel(40, 20), 0xFFFFFFFFu, 0));
    EXPECT_TRUE(RgbNear(Pixel(60, 50), 0xFFFFFFFFu, 0));
}

TEST_F(GlRaster, FrontBufferIsTheLastPresentedFrame) {
    Begin(0xFF0000FFu);
    D().EndScene();
    D().Present();
    // The next frame is drawn but not presented yet.
    D().Clear(ClearFlags::Target, 0xFFFF0000u, 1.0f, 0);
    DisplayMode mode;
    D().GetDisplayMode(mode);
    std::unique_ptr<Surface> surface;
    ASSERT_TRUE(
        Succeeded(D().CreateImageSurface(mode.width, mode.height, Format::A8R8G8B8, surface)));
    // The surface has the display mode's size, which this call requires. It must return the blue
    // frame although the back buffer is already red.
    ASSERT_TRUE(Succeeded(D().GetFrontBuffer(surface.get())));
    LockedRect rect;
    ASSERT_TRUE(Succeeded(surface->LockRect(rect, LockFlags::ReadOnly)));
    EXPECT_TRUE(RgbNear(*static_cast<std::uint32_t*>(rect.bits), 0xFF0000FFu, 0));
    surface->UnlockRect();
    // Presenting now must show the red clear, so reading the front buffer has not disturbed the
    // pending frame.
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(5, 5), 0xFFFF0000u, 0));
}

TEST(GlFrontBuffer, SmallerBackBufferIsReadAtTheWindowSize) {
    GlTestContext window(64, 48, GlTestContext::kWindowOnly);
    ASSERT_TRUE(window.Ok()) << window.Error();
    GlDeviceParams params;
    params.window = window.Window();
    params.width = 32;
    params.height = 24;
    std::unique_ptr<Device> device;
    ASSERT_TRUE(Succeeded(CreateGlDevice(params, device)));
    // Top half red, bottom half green, drawn into the 32 x 24 back buffer.
    device->Clear(ClearFlags::Target, 0xFF00FF00u, 1.0f, 0);
    std::unique_ptr<VertexBuffer> buffer;
    const auto quad = ColorQuad(-1, 0, 1, 1, 0.5f, 0xFFFF0000u);
    // 64 bytes hold the quad's four vertices, each three floats and a packed colour, 16 bytes in
    // all.
    device->CreateVertexBuffer(64, 0, Fvf::ColoredVertex, Pool::Default, buffer);
    std::uint8_t* p = nullptr;
    buffer->Lock(0, 0, &p, 0);
    std::memcpy(p, quad.data(), 64);
    buffer->Unlock();
    SetState(*device, RenderState::CullMode, CullMode::None);
    SetState(*device, RenderState::Lighting, false);
    SetStage(*device, 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(*device, 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    device->SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
    device->SetVertexShader(Fvf::ColoredVertex);
    device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    device->Present();
    DisplayMode mode;
    device->GetDisplayMode(mode);
    EXPECT_EQ(mode.width, 64u);
    EXPECT_EQ(mode.height, 48u);
    std::unique_ptr<Surface> small;
    device->CreateImageSurface(32, 24, Format::A8R8G8B8, small);
    EXPECT_TRUE(Failed(device->GetFrontBuffer(small.get()))) << "not the window's size";
    std::unique_ptr<Surface> surface;
    ASSERT_TRUE(Succeeded(device->CreateImageSurface(64, 48, Format::A8R8G8B8, surface)));
    ASSERT_TRUE(Succeeded(device->GetFrontBuffer(surface.get())));
    LockedRect rect;
    surface->LockRect(rect, LockFlags::ReadOnly);
    auto at = [&rect](int x, int y) {
        return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rect.bits) +
                                                       y * rect.pitch + x * 4);
    };
    // The 32 x 24 picture is stretched to 64 x 48, so the colours meet at row 24. Rows 10 and 38
    // keep clear of that seam, and column 32 lies outside the unscaled picture.
    EXPECT_TRUE(RgbNear(at(32, 10), 0xFFFF0000u, 2));
    EXPECT_TRUE(RgbNear(at(32, 38), 0xFF00FF00u, 2));
    EXPECT_EQ(at(32, 38) >> 24, 0xFFu);
    surface->UnlockRect();
    // Released before the error check, so that an error raised while freeing the buffer is caught
    // as well.
    buffer.reset();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
