// What a vertex buffer keeps on the CPU: a static buffer nothing after it is
// filled (its vertices live in the GL buffer only, and still draw and read
// back), a dynamic one its whole contents for the next frame's lock.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/DeviceResources.h"
#include "platform/gl/GlVertexBuffer.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

using GlVertexBuffers = GlDeviceFixture;

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

std::size_t CpuBytes(const VertexBuffer& buffer) {
    // The device hands out the front end's buffer; the GL buffer is behind it.
    const auto& front = dynamic_cast<const FrontVertexBuffer&>(buffer);
    return dynamic_cast<const GlVertexBuffer&>(*front.Backend()).CpuBytes();
}

// Two side by side quads, left and right half of the target.
std::vector<ColorVertex> TwoQuads(std::uint32_t left, std::uint32_t right) {
    std::vector<ColorVertex> v = ColorQuad(-1, -1, 0, 1, 0.5f, left);
    const std::vector<ColorVertex> r = ColorQuad(0, -1, 1, 1, 0.5f, right);
    v.insert(v.end(), r.begin(), r.end());
    return v;
}

void DrawStrips(Device& d, VertexBuffer* buffer) {
    ASSERT_TRUE(Succeeded(d.SetStreamSource(0, buffer, sizeof(ColorVertex))));
    ASSERT_TRUE(Succeeded(d.SetVertexShader(Fvf::ColoredVertex)));
    ASSERT_TRUE(Succeeded(d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
    ASSERT_TRUE(Succeeded(d.DrawPrimitive(PrimitiveType::TriangleStrip, 4, 2)));
    ASSERT_TRUE(Succeeded(d.EndScene()));
}

TEST_F(GlVertexBuffers, StaticBufferDrawsAndReadsBackWithoutACpuCopy) {
    const std::vector<ColorVertex> quads = TwoQuads(kRed, kBlue);
    const auto bytes = static_cast<std::uint32_t>(quads.size() * sizeof(ColorVertex));
    auto buffer = MakeBuffer(Fvf::ColoredVertex, quads.data(), bytes);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(CpuBytes(*buffer), 0u) << "the filled static buffer kept its bytes";

    Begin();
    DrawStrips(D(), buffer.get());
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(16, 32), kRed));
    EXPECT_TRUE(RgbNear(Pixel(48, 32), kBlue));

    // A read-only lock of the second quad sees what was uploaded.
    const std::uint32_t half = bytes / 2;
    std::uint8_t* p = nullptr;
    ASSERT_TRUE(Succeeded(buffer->Lock(half, half, &p, LockFlags::ReadOnly)));
    EXPECT_EQ(std::memcmp(p, reinterpret_cast<const std::uint8_t*>(quads.data()) + half, half), 0);
    ASSERT_TRUE(Succeeded(buffer->Unlock()));

    // Rewriting one vertex colour of the second quad leaves the first intact.
    ASSERT_TRUE(Succeeded(buffer->Lock(half, half, &p, 0)));
    for (std::uint32_t i = 0; i < 4; ++i) {
        reinterpret_cast<ColorVertex*>(p)[i].color = kGreen;
    }
    ASSERT_TRUE(Succeeded(buffer->Unlock()));
    EXPECT_EQ(CpuBytes(*buffer), 0u);
    Begin();
    DrawStrips(D(), buffer.get());
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(16, 32), kRed));
    EXPECT_TRUE(RgbNear(Pixel(48, 32), kGreen));
}

TEST_F(GlVertexBuffers, StaticBufferFirstFilledInPartReadsZerosElsewhere) {
    std::unique_ptr<VertexBuffer> buffer;
    ASSERT_TRUE(Succeeded(
        D().CreateVertexBuffer(64, Usage::WriteOnly, Fvf::ColoredVertex, Pool::Default, buffer)));
    std::uint8_t* p = nullptr;
    ASSERT_TRUE(Succeeded(buffer->Lock(16, 16, &p, 0)));
    std::memset(p, 0xAB, 16);
    ASSERT_TRUE(Succeeded(buffer->Unlock()));
    ASSERT_TRUE(Succeeded(buffer->Lock(0, 0, &p, LockFlags::ReadOnly)));
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(p[i], i >= 16 && i < 32 ? 0xAB : 0) << "byte " << i;
    }
    ASSERT_TRUE(Succeeded(buffer->Unlock()));
}

TEST_F(GlVertexBuffers, DynamicBufferKeepsItsContentsBetweenLocks) {
    const std::vector<ColorVertex> first = TwoQuads(kRed, kBlue);
    const auto bytes = static_cast<std::uint32_t>(first.size() * sizeof(ColorVertex));
    auto buffer =
        MakeBuffer(Fvf::ColoredVertex, first.data(), bytes, Usage::WriteOnly | Usage::Dynamic);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(CpuBytes(*buffer), bytes);

    for (int frame = 0; frame < 2; ++frame) {
        std::uint8_t* p = nullptr;
        ASSERT_TRUE(Succeeded(buffer->Lock(0, 0, &p, LockFlags::Discard)));
        // The previous frame's vertices are there to be changed in place.
        const std::uint32_t expected = frame == 0 ? kRed : kGreen;
        EXPECT_EQ(reinterpret_cast<ColorVertex*>(p)[0].color, expected);
        for (std::uint32_t i = 0; i < 4; ++i) {
            reinterpret_cast<ColorVertex*>(p)[i].color = kGreen;
        }
        ASSERT_TRUE(Succeeded(buffer->Unlock()));
        Begin();
        DrawStrips(D(), buffer.get());
        PresentAndCapture();
        EXPECT_TRUE(RgbNear(Pixel(16, 32), kGreen));
        EXPECT_TRUE(RgbNear(Pixel(48, 32), kBlue));
    }
}

} // namespace
