// Creating the OpenGL device: formats, capabilities and the caps override.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/D3dxShader.h"
#include "platform/gl/GlDeviceFactory.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

// Puts the device through creation, one depth-tested frame and a read-back of the presented
// picture for three pairs of colour and depth formats. It then checks what surrounds that:
// parameters that creation refuses, resources that belong to another device, and the capabilities
// reported. The format and creation tests open their own windows, each declared before its device
// so that it outlives it. The capability tests start from the fixture's device, and the last one
// gives that up to create limited and unlimited devices on the same window.
struct FormatCase {
    const char* name;
    Format colour;
    Format depth;
    int tolerance;
};

class GlDeviceFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GlDeviceFormats, ClearsDepthTestsAndPresentsAtWindowSize) {
    GlTestContext window(48, 32, GlTestContext::kWindowOnly, GetParam().colour, GetParam().depth);
    ASSERT_TRUE(window.Ok()) << window.Error();
    std::unique_ptr<Device> device;
    ASSERT_TRUE(Succeeded(window.CreateDevice(device))) << SDL_GetError();
    // Depth is cleared to 1.0, the far end, so the quads at 0.3 and 0.6 would both pass against
    // the background; only the depth written by the near quad can stop the far one.
    device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF20C040u, 1.0f, 0);
    // A near red quad, then a far blue one that the depth test must hide.
    SetState(*device, RenderState::CullMode, CullMode::None);
    SetState(*device, RenderState::Lighting, false);
    SetStage(*device, 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(*device, 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    std::vector<ColorVertex> quads = ColorQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.3f, 0xFFFF0000u);
    for (const ColorVertex& v : ColorQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.6f, 0xFF0000FFu)) {
        quads.push_back(v);
    }
    std::unique_ptr<VertexBuffer> buffer;
    // Two quads of four 16-byte vertices make 128 bytes. The copy below uses the same figure, so
    // both must change if the vertices do.
    device->CreateVertexBuffer(128, 0, Fvf::ColoredVertex, Pool::Default, buffer);
    std::uint8_t* p = nullptr;
    buffer->Lock(0, 0, &p, 0);
    std::memcpy(p, quads.data(), 128);
    buffer->Unlock();
    device->SetStreamSource(0, buffer.get(), sizeof(ColorVertex));
    device->SetVertexShader(Fvf::ColoredVertex);
    // A strip of two triangles takes four vertices, so the second draw starts at vertex 4. The
    // near quad goes first: without a depth test the blue one would end up on top.
    device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    device->DrawPrimitive(PrimitiveType::TriangleStrip, 4, 2);
    device->Present();
    std::unique_ptr<Surface> surface;
    ASSERT_TRUE(Succeeded(device->CreateImageSurface(48, 32, Format::A8R8G8B8, surface)));
    ASSERT_TRUE(Succeeded(device->GetFrontBuffer(surface.get())));
    LockedRect rect;
    surface->LockRect(rect, LockFlags::ReadOnly);
    auto at = [&rect](int x, int y) {
        // The pitch counts bytes, so the offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        return *reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(rect.bits) +
                                                       y * rect.pitch + x * 4);
    };
    // The quads cover the middle half of the window, x 12 to 36 and y 8 to 24, so (2, 2) shows the
    // clear colour and (24, 16) the centre of the quads.
    EXPECT_TRUE(RgbNear(at(2, 2), 0xFF20C040u, GetParam().tolerance));
    EXPECT_TRUE(RgbNear(at(24, 16), 0xFFFF0000u, GetParam().tolerance));
    surface->UnlockRect();
    buffer.reset();
}

// Five bits per channel leave steps of about 8 (255 / 31), hence the tolerance of 8 for R5G6B5.
// The formats with 8 bits per channel must come back exact.
INSTANTIATE_TEST_SUITE_P(
    Formats, GlDeviceFormats,
    ::testing::Values(FormatCase{"X8R8G8B8_D24X8", Format::X8R8G8B8, Format::D24X8, 0},
                      FormatCase{"R8G8B8_D16", Format::R8G8B8, Format::D16, 0},
                      FormatCase{"R5G6B5_D16", Format::R5G6B5, Format::D16, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlDeviceCreation, RefusesBadParameters) {
    GlTestContext window(16, 16, GlTestContext::kWindowOnly);
    ASSERT_TRUE(window.Ok()) << window.Error();
    GlDeviceParams good;
    good.window = window.Window();
    good.width = good.height = 16;
    // Each entry differs from the good parameters in one field, so a refusal can be put down to
    // that field alone.
    std::vector<GlDeviceParams> bad(5, good);
    bad[0].window = nullptr;
    bad[1].width = 0;
    bad[2].height = 100000;
    bad[3].backBufferFormat = Format::A8R8G8B8;
    bad[4].depthFormat = Format::X8R8G8B8;
    for (const GlDeviceParams& params : bad) {
        std::unique_ptr<Device> device;
        EXPECT_TRUE(Failed(CreateGlDevice(params, device)));
        EXPECT_EQ(device, nullptr);
    }
}

TEST(GlDeviceCreation, ResourcesOfAnotherDeviceAreRefused) {
    GlTestContext first(16, 16, GlTestContext::kWindowOnly);
    GlTestContext second(16, 16, GlTestContext::kWindowOnly);
    ASSERT_TRUE(first.Ok() && second.Ok());
    std::unique_ptr<Device> a;
    std::unique_ptr<Device> b;
    ASSERT_TRUE(Succeeded(first.CreateDevice(a)));
    ASSERT_TRUE(Succeeded(second.CreateDevice(b)));
    std::unique_ptr<Texture> texture;
    std::unique_ptr<VertexBuffer> buffer;
    ASSERT_TRUE(Succeeded(a->CreateTexture(4, 4, 1, 0, Format::R8G8B8, Pool::Default, texture)));
    ASSERT_TRUE(Succeeded(a->CreateVertexBuffer(64, 0, Fvf::ColoredVertex, Pool::Default, buffer)));
    EXPECT_TRUE(Failed(b->SetTexture(0, texture.get())));
    EXPECT_TRUE(Failed(b->SetStreamSource(0, buffer.get(), 16)));
    // The same texture and buffer are accepted by the device that made them, which shows that the
    // refusals above are about ownership and not about the resources.
    EXPECT_TRUE(Succeeded(a->SetTexture(0, texture.get())));
    EXPECT_TRUE(Succeeded(a->SetStreamSource(0, buffer.get(), 16)));
    // Filling a resource of one device while the other was used last.
    b->Clear(ClearFlags::Target, 0, 1.0f, 0);
    std::uint8_t* p = nullptr;
    // Neither call names a device, so the buffer itself has to reach the one it was made on.
    ASSERT_TRUE(Succeeded(buffer->Lock(0, 0, &p, 0)));
    EXPECT_TRUE(Succeeded(buffer->Unlock()));
    // The stage is cleared before the texture is destroyed, so the device keeps no binding to it.
    a->SetTexture(0, nullptr);
    texture.reset();
    buffer.reset();
}

using GlDeviceCaps = GlDeviceFixture;

TEST_F(GlDeviceCaps, ReportsTheOriginalDevicesCapabilities) {
    Caps caps;
    ASSERT_TRUE(Succeeded(D().GetDeviceCaps(caps)));
    EXPECT_EQ(caps.vertexShaderVersion, 0x0101u);
    EXPECT_GE(caps.pixelShaderVersion, 0x0101u);
    EXPECT_NE(caps.textureOpCaps & TextureOpCaps::DotProduct3, 0u);
    EXPECT_NE(caps.textureCaps & TextureCaps::CubeMap, 0u);
    EXPECT_EQ(caps.maxSimultaneousTextures, 8u);
    EXPECT_EQ(caps.maxVertexShaderConst, 96u);
}

// A device created to offer code path 1 only reports no shaders and runs
// them only with software vertex processing; the next device, created
// without the limit, has everything again.
TEST_F(GlDeviceCaps, CodePathOneDeviceRefusesShaders) {
    // The fixture's device goes first, so the window carries one device at a time; those made in
    // the loop end with their pass.
    device_.reset();
    for (bool software : {false, true}) {
        std::unique_ptr<Device> device;
        ASSERT_TRUE(Succeeded(window_->CreateDevice(device, software, 1)));
        Caps caps;
        device->GetDeviceCaps(caps);
        EXPECT_EQ(caps.vertexShaderVersion, 0u);
        EXPECT_EQ(caps.pixelShaderVersion, 0u);
        EXPECT_EQ(caps.textureOpCaps & TextureOpCaps::DotProduct3, 0u);
        EXPECT_EQ(caps.textureCaps & TextureCaps::CubeMap, 0u);
        EXPECT_EQ(caps.maxSimultaneousTextures, 8u);

        std::unique_ptr<ShaderProgram> vs;
        std::unique_ptr<ShaderProgram> ps;
        ASSERT_EQ(AssembleShaderFromText("vs.1.1\nmov oPos, v0\n", "vs", vs, nullptr), kOk);
        ASSERT_EQ(AssembleShaderFromText("ps.1.1\nmov r0, v0\n", "ps", ps, nullptr), kOk);
        const std::uint32_t declaration[] = {0x20000000, 0x40020000, 0xFFFFFFFF};
        std::uint32_t handle = 0;
        // Without vertex shader support only software vertex processing runs them.
        EXPECT_EQ(Succeeded(device->CreateVertexShader(declaration, *vs, &handle, 0)), software);
        EXPECT_EQ(handle != 0, software);
        if (handle != 0) {
            device->DeleteVertexShader(handle);
        }
        // Cleared again because the software pass left the vertex shader's handle here, and the
        // check below must see that the failed call stored nothing.
        handle = 0;
        // Pixel shaders are refused in both passes: software vertex processing does not stand in
        // for them.
        EXPECT_TRUE(Failed(device->CreatePixelShader(*ps, &handle)));
        EXPECT_EQ(handle, 0u);
    }
    // Created after the limited devices are gone, so full capabilities here show that the limit
    // went with them.
    std::unique_ptr<Device> device;
    ASSERT_TRUE(Succeeded(window_->CreateDevice(device)));
    Caps caps;
    device->GetDeviceCaps(caps);
    EXPECT_EQ(caps.pixelShaderVersion, 0x0101u);
}

} // namespace
