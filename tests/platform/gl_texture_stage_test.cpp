// Texture-stage operations of the OpenGL device: colour and alpha of one
// full-screen quad, read back from llvmpipe.

#include <gtest/gtest.h>

#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

// Checks texture-stage arithmetic by drawing one quad per table entry and comparing its centre
// pixel with a precomputed ARGB value. Each StageCase carries the texel, the vertex colour, the
// stage 0 setup and the expected result; DrawCase turns it into device state and a presented
// frame. The test calls DrawCase twice, because one captured pixel is used for either colour or
// alpha: the first pass reads the colour directly, the second uses blending to turn alpha into a
// visible grey.
struct StageSetup {
    TextureOp colorOp;
    TextureArg colorArg1;
    TextureArg colorArg2;
    TextureOp alphaOp;
    TextureArg alphaArg1;
    TextureArg alphaArg2;
};

struct StageCase {
    // Becomes the last part of the test's name, so googletest needs it to be unique and free of
    // spaces and punctuation.
    const char* name;
    // As 0 stands for no texture, a fully transparent black texel cannot be expressed here.
    std::uint32_t texel; // packed ARGB; 0 = no texture bound
    Format format;
    std::uint32_t diffuse; // vertex colour
    StageSetup stage0;
    bool useStage1;         // stage 1: MODULATE texture x current, alpha disabled
    std::uint32_t expected; // ARGB, alpha included
};

constexpr auto T = TextureArg::Texture;
constexpr auto C = TextureArg::Current;
constexpr auto Df = TextureArg::Diffuse;
constexpr std::uint32_t kTexel = 0x80C86432u; // alpha 0.5, (200, 100, 50)
// 0x80 / 255 is about 0.502, so multiplying by this colour halves a channel: 200 becomes 100. Its
// alpha is opaque, unlike the texel's, which shows which source an alpha result came from.
constexpr std::uint32_t kGrey = 0xFF808080u;

class GlTextureStages : public GlDeviceFixture, public ::testing::WithParamInterface<StageCase> {
  protected:
    // Draws the case's quad on `background` with the given blend (or none).
    void DrawCase(std::uint32_t background, bool blend) {
        const StageCase& c = GetParam();
        Begin(background);
        std::unique_ptr<Texture> texture;
        if (c.texel != 0) {
            texture = MakeTexture(1, 1, c.format, {c.texel});
            // With stage 1 in use, the texture goes there only and stage 0 has none, so stage 0
            // must take its arguments from elsewhere.
            D().SetTexture(c.useStage1 ? 1 : 0, texture.get());
        }
        const StageSetup& s = c.stage0;
        SetStage(D(), 0, TextureStageState::ColorOp, s.colorOp);
        SetStage(D(), 0, TextureStageState::ColorArg1, s.colorArg1);
        SetStage(D(), 0, TextureStageState::ColorArg2, s.colorArg2);
        SetStage(D(), 0, TextureStageState::AlphaOp, s.alphaOp);
        SetStage(D(), 0, TextureStageState::AlphaArg1, s.alphaArg1);
        SetStage(D(), 0, TextureStageState::AlphaArg2, s.alphaArg2);
        if (c.useStage1) {
            SetStage(D(), 1, TextureStageState::ColorOp, TextureOp::Modulate);
            SetStage(D(), 1, TextureStageState::ColorArg1, T);
            SetStage(D(), 1, TextureStageState::ColorArg2, C);
            // Disabling only the alpha operation lets stage 0's alpha pass through while the
            // colour is still multiplied.
            SetStage(D(), 1, TextureStageState::AlphaOp, TextureOp::Disable);
        }
        if (blend) {
            // Keeps only the source alpha: white background x source alpha.
            SetState(D(), RenderState::AlphaBlendEnable, true);
            // The result is source x 0 + destination x source alpha, so alpha 0x80 over white
            // leaves 0x80 in each colour channel.
            SetState(D(), RenderState::SrcBlend, Blend::Zero);
            SetState(D(), RenderState::DestBlend, Blend::SrcAlpha);
        }
        Draw(ColorTexQuad(-1, -1, 1, 1, 0.5f, c.diffuse), Fvf::ColoredTexturedVertex);
        PresentAndCapture();
        // Both stages are cleared, whichever was used, because the local texture is destroyed when
        // this function returns.
        D().SetTexture(0, nullptr);
        D().SetTexture(1, nullptr);
        D().EndScene();
    }
};

TEST_P(GlTextureStages, ColourAndAlphaOfTheStageCascade) {
    const std::uint32_t expected = GetParam().expected;
    DrawCase(0xFF000000u, false);
    EXPECT_TRUE(RgbNear(Pixel(32, 32), expected, 2)) << "colour";
    DrawCase(0xFFFFFFFFu, true);
    // The alpha is copied into red, green and blue: an expected 0x80643219 gives a = 0x80 and the
    // grey 0xFF808080. The tolerance of 2 absorbs rounding in the blend.
    const std::uint32_t a = expected >> 24;
    EXPECT_TRUE(RgbNear(Pixel(32, 32), 0xFF000000u | a << 16 | a << 8 | a, 2)) << "alpha";
}

// Colour is texture times current, which at stage 0 is the vertex colour; alpha is the texture's
// alone. A missing texture therefore yields alpha 0xFF even though the vertex alpha is 0x60.
const StageSetup kModulate{TextureOp::Modulate, T, C, TextureOp::SelectArg1, T, C};

// Results above 1 are clamped. Modulate2X doubles the factor 0.502 to about 1, so the texel's
// colour returns unchanged. Modulate4X turns 200, 100, 50 into 401, 201, 100, hence FF, C8, 64
// within the tolerance. Add gives 200 + 128 = 328, clamped to FF, then 228 = E4 and 178 = B2. In
// DotProduct3 green and blue are 0x80, close to zero once 0.5 is subtracted, so red alone
// contributes. The R8G8B8 texel has a zero top byte, yet its alpha must read as opaque.
INSTANTIATE_TEST_SUITE_P(
    Operations, GlTextureStages,
    ::testing::Values(StageCase{"Modulate", kTexel, Format::A8R8G8B8, kGrey, kModulate, false,
                                0x80643219u},
                      // The rings' opacity: twice the texel's alpha 0.5 is opaque.
                      StageCase{"Modulate2X",
                                kTexel,
                                Format::A8R8G8B8,
                                kGrey,
                                {TextureOp::Modulate2X, T, C, TextureOp::Modulate2X, T, C},
                                false,
                                0xFFC86432u},
                      StageCase{"Modulate4X",
                                kTexel,
                                Format::A8R8G8B8,
                                kGrey,
                                {TextureOp::Modulate4X, T, C, TextureOp::SelectArg2, T, C},
                                false,
                                0xFFFFC864u},
                      StageCase{"Add",
                                kTexel,
                                Format::A8R8G8B8,
                                kGrey,
                                {TextureOp::Add, T, C, TextureOp::Add, T, C},
                                false,
                                0xFFFFE4B2u},
                      StageCase{"SelectDiffuse",
                                kTexel,
                                Format::A8R8G8B8,
                                0x40102030u,
                                {TextureOp::SelectArg1, Df, T, TextureOp::SelectArg1, Df, T},
                                false,
                                0x40102030u},
                      StageCase{"SelectArg2Texture",
                                kTexel,
                                Format::A8R8G8B8,
                                kGrey,
                                {TextureOp::SelectArg2, C, T, TextureOp::SelectArg2, C, T},
                                false,
                                0x80C86432u},
                      // 4 * (0.5 * (0xC0 / 255 - 0.5)) = 0.506 in every channel, alpha too.
                      StageCase{"DotProduct3",
                                0xFFFF8080u,
                                Format::A8R8G8B8,
                                0xFFC08080u,
                                {TextureOp::DotProduct3, T, C, TextureOp::SelectArg1, T, C},
                                false,
                                0x81818181u},
                      StageCase{"DisabledStageGivesDiffuse",
                                kTexel,
                                Format::A8R8G8B8,
                                0x60A0B0C0u,
                                {TextureOp::Disable, T, C, TextureOp::Disable, T, C},
                                false,
                                0x60A0B0C0u},
                      StageCase{"MissingTextureReadsOpaqueWhite", 0, Format::A8R8G8B8, 0x60A0B0C0u,
                                kModulate, false, 0xFFA0B0C0u},
                      StageCase{"R8G8B8ReadsOpaque", 0x00C86432u, Format::R8G8B8, 0xFFFFFFFFu,
                                kModulate, false, 0xFFC86432u},
                      // Stage 0 passes the diffuse colour on; stage 1 multiplies its texture in.
                      StageCase{"SecondStageModulates",
                                kTexel,
                                Format::A8R8G8B8,
                                kGrey,
                                {TextureOp::SelectArg1, Df, C, TextureOp::SelectArg1, Df, C},
                                true,
                                0xFF643219u}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
