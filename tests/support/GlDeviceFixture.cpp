/*
 * Draws test scenes on a real device and keeps a CPU copy of the presented frame. SetUp creates
 * the device on a window; a test then calls Begin, draws, and captures into frame_, which Pixel
 * reads and RgbNear compares. Begin opens a scene that PresentAndCapture does not close, so the
 * test ends it in between.
 */
#include "tests/support/GlDeviceFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void GlDeviceFixture::SetUp() {
    window_ = std::make_unique<GlTestContext>(kSize, kSize, GlTestContext::kWindowOnly);
    ASSERT_TRUE(window_->Ok()) << window_->Error();
    ASSERT_TRUE(Succeeded(window_->CreateDevice(device_))) << SDL_GetError();
}

void GlDeviceFixture::TearDown() {
    // Release runs from dependent to owner: the buffers came from the device, and the device was
    // created on the window.
    kept_.clear();
    device_.reset();
    window_.reset();
}

std::unique_ptr<VertexBuffer> GlDeviceFixture::MakeBuffer(std::uint32_t fvf, const void* data,
                                                          std::uint32_t bytes,
                                                          std::uint32_t usage) {
    std::unique_ptr<VertexBuffer> buffer;
    // EXPECT_ rather than ASSERT_, because ASSERT_ returns without a value and only fits void
    // functions; hence the explicit null check below.
    EXPECT_TRUE(Succeeded(D().CreateVertexBuffer(bytes, usage, fvf, Pool::Default, buffer)));
    if (!buffer) {
        return buffer;
    }
    std::uint8_t* p = nullptr;
    EXPECT_TRUE(Succeeded(buffer->Lock(0, 0, &p, 0)));
    if (p != nullptr) {
        std::memcpy(p, data, bytes);
    }
    EXPECT_TRUE(Succeeded(buffer->Unlock()));
    return buffer;
}

std::unique_ptr<Texture> GlDeviceFixture::MakeTexture(std::uint32_t width, std::uint32_t height,
                                                      Format format,
                                                      const std::vector<std::uint32_t>& argb) {
    std::unique_ptr<Texture> texture;
    EXPECT_TRUE(Succeeded(D().CreateTexture(width, height, 1, 0, format, Pool::Default, texture)));
    if (!texture) {
        return texture;
    }
    LockedRect rect;
    EXPECT_TRUE(Succeeded(texture->LockRect(0, rect, 0)));
    for (std::uint32_t y = 0; y < height; ++y) {
        // Copied row by row because the pitch may exceed width * 4. The source is tightly packed,
        // so argb needs width * height entries and the format 4 bytes per pixel.
        auto* row = reinterpret_cast<std::uint8_t*>(rect.bits) + y * rect.pitch;
        // Packed ARGB on a little-endian machine is B, G, R, A in memory.
        std::memcpy(row, &argb[y * width], width * 4);
    }
    EXPECT_TRUE(Succeeded(texture->UnlockRect(0)));
    return texture;
}

void GlDeviceFixture::PresentAndCapture() {
    ASSERT_TRUE(Succeeded(D().Present()));
    CaptureFront();
}

void GlDeviceFixture::CaptureFront() {
    DisplayMode mode;
    ASSERT_TRUE(Succeeded(D().GetDisplayMode(mode)));
    std::unique_ptr<Surface> surface;
    ASSERT_TRUE(
        Succeeded(D().CreateImageSurface(mode.width, mode.height, Format::A8R8G8B8, surface)));
    ASSERT_TRUE(Succeeded(D().GetFrontBuffer(surface.get())));
    LockedRect rect;
    ASSERT_TRUE(Succeeded(surface->LockRect(rect, LockFlags::ReadOnly)));
    frame_.assign(static_cast<std::size_t>(mode.width) * mode.height, 0);
    for (std::uint32_t y = 0; y < mode.height; ++y) {
        std::memcpy(&frame_[y * mode.width],
                    reinterpret_cast<const std::uint8_t*>(rect.bits) + y * rect.pitch,
                    mode.width * 4);
    }
    surface->UnlockRect();
}

std::uint32_t GlDeviceFixture::Pixel(int x, int y) const {
    // The stride is kSize, matching a display mode 64 pixels wide: (3, 2) reads entry 2 * 64 + 3 =
    // 131. An index past the captured frame makes at() throw.
    return frame_.at(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x));
}

::testing::AssertionResult RgbNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // Shifts 0, 8 and 16 pick blue, green and red. With tolerance 3, an expected 0x80 accepts 0x7D
    // to 0x83.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "colour %08X, expected %08X (+-%d)", actual, expected,
                          tolerance);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Six vertices give 6 points, 3 separate lines, 5 strip lines, 2 separate triangles or 4 strip
// triangles. The subtractions are unsigned, so a line strip needs at least 1 vertex and the
// default case 2.
std::uint32_t GlDeviceFixture::PrimitiveCount(PrimitiveType type, std::uint32_t vertices) {
    switch (type) {
    case PrimitiveType::PointList:
        return vertices;
    case PrimitiveType::LineList:
        return vertices / 2;
    case PrimitiveType::LineStrip:
        return vertices - 1;
    case PrimitiveType::TriangleList:
        return vertices / 3;
    default:
        return vertices - 2;
    }
}

void GlDeviceFixture::Begin(std::uint32_t background) {
    ASSERT_TRUE(
        Succeeded(D().Clear(ClearFlags::Target | ClearFlags::ZBuffer, background, 1.0f, 0)));
    ASSERT_TRUE(Succeeded(D().BeginScene()));
    // With culling off, quads of either winding are drawn; with lighting off, vertex colours are
    // used unlit.
    SetState(D(), RenderState::CullMode, CullMode::None);
    SetState(D(), RenderState::Lighting, false);
}
