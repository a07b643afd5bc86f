// The Sun glow drawn by the real OpenGL device with the frame's states and the
// scene's perspective, culling clockwise triangles as the frame does: a bright
// disc ringed by red-orange flames on black. Set ORVANTA_SNAPSHOT_DIR to keep
// the frame as sun_glow.ppm for a look.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "effects/ParticleEmitter.h"
#include "shell/Globals.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlTestContext.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kCameraDistance = 20.0f;

std::unique_ptr<Texture> MakeTexture(Device& device, int width, int height,
                                     const std::vector<std::uint32_t>& argb) {
    std::unique_ptr<Texture> texture;
    if (Failed(
            device.CreateTexture(width, height, 1, 0, Format::A8R8G8B8, Pool::Default, texture))) {
        return nullptr;
    }
    LockedRect rect;
    if (Failed(texture->LockRect(0, rect, 0))) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(rect.bits) + y * rect.pitch, &argb[y * width],
                    static_cast<std::size_t>(width) * 4);
    }
    texture->UnlockRect(0);
    return texture;
}

std::uint32_t Argb(float r, float g, float b) {
    return PackArgb(r, g, b, 1.0f);
}

// The disc's texture: its top row runs from a pale yellow centre (u = 0) to a
// deep orange rim (u = 1).
std::vector<std::uint32_t> SunPicture(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int x = 0; x < width; ++x) {
        const float u = static_cast<float>(x) / static_cast<float>(width - 1);
        const std::uint32_t c = Argb(1.0f, 0.95f - 0.55f * u, 0.7f - 0.7f * u);
        for (int y = 0; y < height; ++y) {
            pixels[static_cast<std::size_t>(y) * width + x] = c;
        }
    }
    return pixels;
}

// A soft round spot for the particles.
std::vector<std::uint32_t> SpotPicture(int size) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
    const float half = 0.5f * static_cast<float>(size - 1);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(x - half, y - half) / half;
            const float v = r < 1.0f ? (1.0f - r) * (1.0f - r) : 0.0f;
            pixels[static_cast<std::size_t>(y) * size + x] = Argb(v, v, v);
        }
    }
    return pixels;
}

// The camera matrix of a viewer at (0, 0, d) looking down -z, right +x, up +y.
Matrix4 CameraMatrix() {
    Matrix4 m = Matrix4::MakeIdentity();
    SetBasisColumns(m, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    m(3, 2) = kCameraDistance;
    return m;
}

class SunGlowRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = std::make_unique<GlTestContext>(kWidth, kHeight, GlTestContext::kWindowOnly);
        ASSERT_TRUE(window_->Ok()) << window_->Error();
        ASSERT_TRUE(Succeeded(window_->CreateDevice(device_)));
        SetCurrentDevice(device_.get());
    }
    void TearDown() override {
        SetCurrentDevice(nullptr);
        device_.reset();
        window_.reset();
    }

    // The frame driver's Sun glow step, with the states the scene sets first.
    void DrawFrame(ParticleEmitter& glow, Texture* sun, Texture* spot, float demoTime, float dt,
                   bool drawDisc = true, float buildSize = ParticleEmitter::kNeverMagnified,
                   float drawSize = ParticleEmitter::kNeverMagnified) {
        Device& d = *device_;
        d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
        d.BeginScene();
        SetState(d, RenderState::CullMode, CullMode::CW);
        SetState(d, RenderState::ZEnable, true);
        SetState(d, RenderState::ZFunc, CompareFunc::Less);
        SetState(d, RenderState::Lighting, false);
        for (TextureStageState s : {TextureStageState::MinFilter, TextureStageState::MagFilter,
                                    TextureStageState::MipFilter}) {
            SetStage(d, 0, s, TextureFilter::Linear);
        }
        d.SetTransform(TransformState::Projection,
                       ScenePerspective(static_cast<float>(kWidth) / kHeight));
        d.SetTransform(TransformState::World, CameraMatrix());

        const Vector3 axis{0.0f, 0.0f, 1.0f}; // toward the viewer
        const Vector3 right{1.0f, 0.0f, 0.0f};
        const Vector3 up{0.0f, 1.0f, 0.0f};
        glow.BuildFan({}, axis, right, demoTime);
        glow.Update(dt);
        glow.BuildBillboards({}, axis, right, up, buildSize);

        d.SetRenderState(RenderState::AlphaBlendEnable, 1);
        SetState(d, RenderState::SrcBlend, Blend::One);
        SetState(d, RenderState::DestBlend, Blend::One);
        SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Modulate);
        SetStage(d, 0, TextureStageState::ColorArg1, TextureArg::Texture);
        SetStage(d, 0, TextureStageState::ColorArg2, TextureArg::Current);
        if (drawDisc) {
            d.SetTexture(0, sun);
            glow.DrawFan(*CurrentDevice(), Fvf::ColoredTexturedVertex);
        }
        d.SetRenderState(RenderState::ZWriteEnable, 0);
        d.SetRenderState(RenderState::ZBias, 1);
        d.SetTexture(0, spot);
        glow.DrawBillboards(*CurrentDevice(), Fvf::ColoredTexturedVertex, drawSize);
        SetStage(d, 0, TextureStageState::ColorOp, TextureOp::Disable);
        d.SetRenderState(RenderState::AlphaBlendEnable, 0);
        d.SetRenderState(RenderState::ZBias, 0);
        d.SetRenderState(RenderState::ZWriteEnable, 1);
        d.EndScene();
    }

    bool Capture() {
        if (Failed(device_->Present())) {
            return false;
        }
        std::unique_ptr<Surface> surface;
        if (Failed(device_->CreateImageSurface(kWidth, kHeight, Format::A8R8G8B8, surface)) ||
            Failed(device_->GetFrontBuffer(surface.get()))) {
            return false;
        }
        LockedRect rect;
        if (Failed(surface->LockRect(rect, LockFlags::ReadOnly))) {
            return false;
        }
        frame_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(&frame_[static_cast<std::size_t>(y) * kWidth],
                        static_cast<const std::uint8_t*>(rect.bits) + y * rect.pitch, kWidth * 4);
        }
        surface->UnlockRect();
        return true;
    }

    void KeepSnapshot(const char* name) const {
        const char* dir = std::getenv("ORVANTA_SNAPSHOT_DIR");
        if (dir == nullptr) {
            return;
        }
        const std::string path = std::string(dir) + "/" + name;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
            for (std::uint32_t p : frame_) {
                const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                              static_cast<unsigned char>(p >> 8),
                                              static_cast<unsigned char>(p)};
                std::fwrite(rgb, 1, 3, f);
            }
            std::fclose(f);
        }
    }

    int Channel(int x, int y, int shift) const {
        return static_cast<int>((frame_[static_cast<std::size_t>(y) * kWidth + x] >> shift) & 0xFF);
    }

    // Screen pixels per world unit in the Sun's plane.
    static float PixelsPerUnit() { return 2.4142134f / kCameraDistance * 0.5f * kHeight; }

    std::unique_ptr<GlTestContext> window_;
    std::unique_ptr<Device> device_;
    std::vector<std::uint32_t> frame_;
};

// Counts the samples on a circle of `radius` world units around the Sun that
// are lit (red above 40) and, of those, the warm ones (red >= green >= blue).
struct RingSamples {
    int lit = 0;
    int warm = 0;
};

TEST_F(SunGlowRenderTest, GlowsAsABrightDiscRingedByFlames) {
    std::unique_ptr<Texture> sun = MakeTexture(*device_, 64, 4, SunPicture(64, 4));
    std::unique_ptr<Texture> spot = MakeTexture(*device_, 32, 32, SpotPicture(32));
    ASSERT_TRUE(sun && spot);
    ParticleEmitter glow(EmitterVariant::SunGlow);
    ASSERT_TRUE(glow.Initialise(5.0f));

    const int cx = kWidth / 2;
    const int cy = kHeight / 2;
    const auto pixelAt = [&](float units, float angle, int& x, int& y) {
        x = cx + static_cast<int>(std::lround(units * PixelsPerUnit() * std::cos(angle)));
        y = cy + static_cast<int>(std::lround(units * PixelsPerUnit() * std::sin(angle)));
    };
    const auto ring = [&](float units, int samples) {
        RingSamples out;
        for (int i = 0; i < samples; ++i) {
            int x, y;
            pixelAt(units, 6.2831853f * static_cast<float>(i) / samples, x, y);
            const int r = Channel(x, y, 16), g = Channel(x, y, 8), b = Channel(x, y, 0);
            if (r > 40) {
                ++out.lit;
                out.warm += (r >= g && g >= b) ? 1 : 0;
            }
        }
        return out;
    };

    // Two seconds at 60 frames per second.
    for (int frame = 0; frame < 120; ++frame) {
        DrawFrame(glow, sun.get(), spot.get(), frame / 60.0f, 1.0f / 60.0f);
    }
    ASSERT_TRUE(Capture());
    KeepSnapshot("sun_glow.ppm");

    // The disc's middle takes the texture's pale centre at full strength.
    EXPECT_GE(Channel(cx, cy, 16), 240);
    EXPECT_GE(Channel(cx, cy, 8), 200);
    // The disc reaches radius 5 (its rim wobbles by 1.5 %) in every direction.
    EXPECT_EQ(ring(4.85f, 36).lit, 36);
    // The corners and the sky beyond the flames' reach stay black.
    for (int x : {2, kWidth - 3}) {
        for (int y : {2, kHeight - 3}) {
            EXPECT_LE(Channel(x, y, 16) + Channel(x, y, 8) + Channel(x, y, 0), 6) << x << "," << y;
        }
    }
    EXPECT_LE(ring(7.5f, 36).lit, 2);

    // The flames alone: a warm ring between 3.5 and 5 units, nothing inside.
    DrawFrame(glow, sun.get(), spot.get(), 2.0f, 1.0f / 60.0f, false);
    ASSERT_TRUE(Capture());
    KeepSnapshot("sun_flames.ppm");
    const RingSamples flames = ring(4.2f, 72);
    EXPECT_GE(flames.lit, 72 * 3 / 4);
    EXPECT_GE(flames.warm, flames.lit * 9 / 10);
    EXPECT_EQ(ring(2.0f, 72).lit, 0);
    EXPECT_LE(Channel(cx, cy, 16), 2);
}

TEST_F(SunGlowRenderTest, MagnifiedParticlesDrawnApartGiveTheSamePicture) {
    // A 16-texel spot: at this distance the particles of half-size 0.56 and
    // up show it magnified, the shrinking older ones minified.
    std::unique_ptr<Texture> sun = MakeTexture(*device_, 64, 4, SunPicture(64, 4));
    std::unique_ptr<Texture> spot;
    ASSERT_TRUE(sun);
    ASSERT_TRUE(
        Succeeded(device_->CreateTexture(16, 16, 5, 0, Format::A8R8G8B8, Pool::Default, spot)));
    // Each level a spot of its own size, so the levels differ where they meet.
    for (std::uint32_t level = 0, size = 16; size >= 1; ++level, size /= 2) {
        const std::vector<std::uint32_t> pixels = size > 1
                                                      ? SpotPicture(static_cast<int>(size))
                                                      : std::vector<std::uint32_t>{0xFF404040u};
        LockedRect rect;
        ASSERT_TRUE(Succeeded(spot->LockRect(level, rect, 0)));
        for (std::uint32_t y = 0; y < size; ++y) {
            std::memcpy(static_cast<std::uint8_t*>(rect.bits) + y * rect.pitch, &pixels[y * size],
                        size * 4);
        }
        spot->UnlockRect(level);
    }
    const float magnified =
        MagnifiedHalfSize(CameraMatrix(), ScenePerspective(static_cast<float>(kWidth) / kHeight),
                          kWidth, kHeight, {}, 16);

    struct Case {
        const char* name;
        float buildSize, drawSize;
    };
    const Case cases[] = {
        {"one draw", ParticleEmitter::kNeverMagnified, ParticleEmitter::kNeverMagnified},
        {"magnified apart", magnified, magnified},
        // Built as if everything were magnified, drawn from farther away.
        {"stale split", 0.0f, magnified},
    };
    std::vector<std::uint32_t> reference;
    for (const Case& c : cases) {
        ParticleEmitter glow(EmitterVariant::SunGlow);
        ASSERT_TRUE(glow.Initialise(5.0f));
        for (int frame = 0; frame < 30; ++frame) {
            DrawFrame(glow, sun.get(), spot.get(), frame / 60.0f, 1.0f / 60.0f, true, c.buildSize,
                      c.drawSize);
        }
        ASSERT_TRUE(Capture());
        if (reference.empty()) {
            reference = frame_;
            continue;
        }
        if (c.buildSize == magnified) {
            EXPECT_GT(glow.MagnifiedCount(), 0);
            EXPECT_LT(glow.MagnifiedCount(), ParticleEmitter::kParticleCount);
        }
        int differing = 0;
        for (std::size_t i = 0; i < frame_.size(); ++i) {
            differing += frame_[i] != reference[i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

} // namespace
