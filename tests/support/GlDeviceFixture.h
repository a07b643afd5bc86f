#pragma once

// GoogleTest fixture with a real GlDevice on a hidden 64 x 64 window (SDL's
// offscreen driver on llvmpipe unless SDL_VIDEODRIVER says otherwise), plus
// helpers to make buffers and textures and to read the presented frame back.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Device.h"
#include "tests/support/GlTestContext.h"

class GlDeviceFixture : public ::testing::Test {
  protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;

    Device& D() { return *device_; }

    // A write-only buffer holding `bytes` bytes of `data`.
    std::unique_ptr<VertexBuffer> MakeBuffer(std::uint32_t fvf, const void* data,
                                             std::uint32_t bytes,
                                             std::uint32_t usage = Usage::WriteOnly);
    template <typename V>
    std::unique_ptr<VertexBuffer> MakeBuffer(std::uint32_t fvf, const std::vector<V>& vertices) {
        return MakeBuffer(fvf, vertices.data(),
                          static_cast<std::uint32_t>(vertices.size() * sizeof(V)));
    }
    // A one-level texture from packed ARGB pixels, rows top first.
    std::unique_ptr<Texture> MakeTexture(std::uint32_t width, std::uint32_t height, Format format,
                                         const std::vector<std::uint32_t>& argb);

    // Makes a buffer of the vertices (kept until the test ends), binds it and
    // draws it whole as `type`.
    template <typename V>
    void Draw(const std::vector<V>& vertices, std::uint32_t fvf,
              PrimitiveType type = PrimitiveType::TriangleStrip) {
        kept_.push_back(MakeBuffer(fvf, vertices));
        ASSERT_TRUE(kept_.back());
        ASSERT_TRUE(Succeeded(D().SetStreamSource(0, kept_.back().get(), sizeof(V))));
        ASSERT_TRUE(Succeeded(D().SetVertexShader(fvf)));
        ASSERT_TRUE(Succeeded(D().DrawPrimitive(
            type, 0, PrimitiveCount(type, static_cast<std::uint32_t>(vertices.size())))));
    }
    static std::uint32_t PrimitiveCount(PrimitiveType type, std::uint32_t vertices);
    // Clears colour and depth; no culling, no lighting (the scene's start-up
    // states), stage 0 modulating texture and diffuse.
    void Begin(std::uint32_t background = 0xFF000000u);

    // Present, then copy the presented frame (GetFrontBuffer) into frame_.
    void PresentAndCapture();
    // Copies the last presented frame into frame_.
    void CaptureFront();

  public:
    // Packed ARGB of the captured frame at (x, y), y = 0 the top row.
    std::uint32_t Pixel(int x, int y) const;

  protected:
    std::unique_ptr<GlTestContext> window_;
    std::vector<std::unique_ptr<VertexBuffer>> kept_;
    std::unique_ptr<Device> device_;
    std::vector<std::uint32_t> frame_;
};

// Each of r, g, b within `tolerance` (alpha is not compared).
::testing::AssertionResult RgbNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 3);
