// Blending, depth test, depth bias, clipping planes and culling of the OpenGL
// device, read back from llvmpipe.

#include <gtest/gtest.h>

#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

// ---------------------------------------------------------------- blending

struct BlendCase {
    // Becomes the test name suffix through the lambda in the instantiation, so it must be unique
    // within the list and hold just letters, digits or underscores, as gtest demands.
    const char* name;
    Blend src;
    Blend dest;
    std::uint32_t expected; // source 0x80FF8000 over background 0xFF404040
};

class GlBlending : public GlDeviceFixture, public ::testing::WithParamInterface<BlendCase> {};

// Draws one translucent quad over the cleared background and checks the blended centre pixel. For
// SrcAlpha with InvSrcAlpha, red gives 1 * 0.5 + 0.25 * 0.5 = 0.625 (0x9F), green 0.25 + 0.125 =
// 0.375 (0x60) and blue 0 + 0.125 (0x20). One with One gives red 1.25, which saturates to 0xFF.
TEST_P(GlBlending, SourceOverBackground) {
    Begin(0xFF404040u);
    // Colour and alpha both come straight from the vertex. The alpha half matters as well, because
    // several of the factors read the source alpha.
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    SetStage(D(), 0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::AlphaArg1, TextureArg::Diffuse);
    SetState(D(), RenderState::AlphaBlendEnable, true);
    SetState(D(), RenderState::SrcBlend, GetParam().src);
    SetState(D(), RenderState::DestBlend, GetParam().dest);
    Draw(ColorQuad(-1, -1, 1, 1, 0.5f, 0x80FF8000u), Fvf::ColoredVertex);
    PresentAndCapture();
    // The tolerance absorbs rounding: alpha 0x80 is 128/255, slightly more than a half, so red
    // under SrcAlpha with InvSrcAlpha comes to about 160 while the table says 159.
    EXPECT_TRUE(RgbNear(Pixel(32, 32), GetParam().expected, 2));
}

// Source (1, 0.5, 0) alpha 0.5; background 0.25 grey with destination alpha 1.
INSTANTIATE_TEST_SUITE_P(
    Factors, GlBlending,
    ::testing::Values(
        BlendCase{"OneOne", Blend::One, Blend::One, 0xFFFFC040u},
        BlendCase{"OneZero", Blend::One, Blend::Zero, 0xFFFF8000u},
        BlendCase{"ZeroZero", Blend::Zero, Blend::Zero, 0xFF000000u},
        BlendCase{"SrcAlphaInvSrcAlpha", Blend::SrcAlpha, Blend::InvSrcAlpha, 0xFF9F6020u},
        // The text screen blend: src * (1 - dest) + dest * src alpha.
        BlendCase{"InvDestColorSrcAlpha", Blend::InvDestColor, Blend::SrcAlpha, 0xFFDF8020u},
        BlendCase{"DestColorZero", Blend::DestColor, Blend::Zero, 0xFF402000u},
        BlendCase{"DestAlphaInvDestAlpha", Blend::DestAlpha, Blend::InvDestAlpha, 0xFFFF8000u},
        BlendCase{"InvSrcColorSrcColor", Blend::InvSrcColor, Blend::SrcColor, 0xFF406000u}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- depth

struct DepthCase {
    const char* name;
    // Applies to the second pass alone; the first is drawn with Less in each case.
    CompareFunc secondFunc;
    // Stays 0 for Never and Always, whose outcome does not depend on the depth values.
    std::uint32_t secondBias;
    bool secondWins;
};

class GlDepthBias : public GlDeviceFixture, public ::testing::WithParamInterface<DepthCase> {};

// The first pass leaves red and the second would leave green, so the colour of a pixel tells which
// pass won there. The slant gives the surface a range of depths, so the bias has to work at more
// than one distance.
TEST_P(GlDepthBias, SecondPassOverTheSameSurface) {
    // The same slanted surface twice: first through a plain coloured program,
    // then through a lit, textured one (another program, as in the two
    // passes of the bump-mapped planets).
    Begin();
    D().SetTransform(TransformState::Projection, ScenePerspective(1.0f));
    Matrix4 slant = Matrix4::MakeIdentity();
    // Vectors are rows here, so this element adds 0.8 * x to z. With x from -10 to 10 and the
    // translation by 20 applied afterwards, depth runs from 12 on the left to 28 on the right.
    slant.m[0][2] = 0.8f; // z grows to the right
    D().SetTransform(TransformState::World, Product(slant, Translation(0, 0, 20)));
    SetState(D(), RenderState::ZFunc, CompareFunc::Less);
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    std::vector<ColorVertex> first;
    // Takes its positions from the same NormalGrid call as the second pass, so both passes
    // rasterise identical triangles. Another subdivision here could shift the interpolated depths
    // and blur what the bias is being tested for.
    for (const auto& v : NormalGrid(-10, -10, 10, 10, 0.0f, 8)) {
        first.push_back({v.x, v.y, v.z, 0xFFFF0000u});
    }
    Draw(first, Fvf::ColoredVertex, PrimitiveType::TriangleList);

    SetState(D(), RenderState::ZFunc, GetParam().secondFunc);
    // A bias of 1 has to pull the second pass toward the viewer: Less then passes on a coincident
    // surface, where equal depths would fail, and Greater fails.
    D().SetRenderState(RenderState::ZBias, GetParam().secondBias);
    SetState(D(), RenderState::Lighting, true);
    // The test sets up no light, so the lit colour is the ambient state times the white material
    // ambient, which is pure green.
    D().SetRenderState(RenderState::Ambient, 0xFF00FF00u);
    Material m;
    m.ambient = {1, 1, 1, 1};
    m.diffuse = {1, 1, 1, 1};
    D().SetMaterial(m);
    // At stage 0 Current means the lit vertex colour. The test binds no texture, so the expected
    // green also relies on the texture argument acting as white.
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Modulate);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
    SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Current);
    Draw(NormalGrid(-10, -10, 10, 10, 0.0f, 8), Fvf::PlainVertex, PrimitiveType::TriangleList);
    PresentAndCapture();
    const std::uint32_t expected = GetParam().secondWins ? 0xFF00FF00u : 0xFFFF0000u;
    // Samples a 12 by 12 grid, 144 pixels, and counts the misses, so that depth fighting in just a
    // part of the surface still fails the test, with one number instead of many messages.
    int wrong = 0;
    for (int y = 8; y < 56; y += 4) {
        for (int x = 8; x < 56; x += 4) {
            wrong += RgbNear(Pixel(x, y), expected, 2) ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, GlDepthBias,
    ::testing::Values(DepthCase{"LessEqualWithBias", CompareFunc::LessEqual, 1, true},
                      DepthCase{"LessWithBias", CompareFunc::Less, 1, true},
                      DepthCase{"GreaterWithBiasLoses", CompareFunc::Greater, 1, false},
                      DepthCase{"NeverLoses", CompareFunc::Never, 0, false},
                      DepthCase{"AlwaysWins", CompareFunc::Always, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct DepthStateCase {
    const char* name;
    bool zEnable;
    bool zWrite;
    // True when the blue quad at depth 0.8 ends up covering the red one at 0.2 that was drawn
    // before it.
    bool farDrawnLaterShows;
};

class GlDepthStates : public GlDeviceFixture,
                      public ::testing::WithParamInterface<DepthStateCase> {};

// With test and write on, 0.2 is stored and the later 0.8 fails against it, so red stays. Without
// the write, the far quad meets the depth from before the near draw and passes. Without the test,
// drawing order alone decides.
TEST_P(GlDepthStates, FarQuadDrawnAfterANearOne) {
    Begin();
    SetState(D(), RenderState::ZEnable, GetParam().zEnable);
    SetState(D(), RenderState::ZWriteEnable, GetParam().zWrite);
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    Draw(ColorQuad(-1, -1, 1, 1, 0.2f, 0xFFFF0000u), Fvf::ColoredVertex);
    // The write flag under test concerns the near quad alone, so it is switched back on before the
    // far one.
    SetState(D(), RenderState::ZWriteEnable, true);
    Draw(ColorQuad(-1, -1, 1, 1, 0.8f, 0xFF0000FFu), Fvf::ColoredVertex);
    PresentAndCapture();
    EXPECT_TRUE(
        RgbNear(Pixel(32, 32), GetParam().farDrawnLaterShows ? 0xFF0000FFu : 0xFFFF0000u, 1));
}

INSTANTIATE_TEST_SUITE_P(States, GlDepthStates,
                         ::testing::Values(DepthStateCase{"TestAndWrite", true, true, false},
                                           DepthStateCase{"NoWrite", true, false, true},
                                           DepthStateCase{"NoTest", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares the parameterised fixture but runs once as a plain TEST_F, so it must not call
// GetParam(), which has no value here.
TEST_F(GlDepthStates, ClearWritesDepthEvenWithWritesOff) {
    Begin();
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    Draw(ColorQuad(-1, -1, 1, 1, 0.2f, 0xFFFF0000u), Fvf::ColoredVertex);
    // In OpenGL the depth mask also applies to glClear, so the device has to lift the mask for the
    // clear to take effect. If it did not, the stored 0.2 would remain, the quad at 0.8 would fail
    // and the pixel would stay red.
    SetState(D(), RenderState::ZWriteEnable, false);
    D().Clear(ClearFlags::ZBuffer, 0, 1.0f, 0);
    Draw(ColorQuad(-1, -1, 1, 1, 0.8f, 0xFF0000FFu), Fvf::ColoredVertex);
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(32, 32), 0xFF0000FFu, 1));
}

// ---------------------------------------------------------------- clipping

struct ClipCase {
    const char* name;
    // View depth of the quad. The cases bracket the planes closely: 0.0995 and 0.1005 around a
    // near plane of 0.1, 99.5 and 100.5 around a far plane of 100.
    float z;
    bool visible;
};

class GlClipPlanes : public GlDeviceFixture, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(GlClipPlanes, SceneProjectionClipsAtNearAndFar) {
    Begin();
    D().SetTransform(TransformState::Projection, ScenePerspective(1.0f));
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    const float z = GetParam().z;
    // Growing the quad with its distance keeps x / z at 1 on its edge, so its projected size is
    // the same in each case and the centre pixel can turn black through depth clipping only.
    const float half = z; // covers the view at any depth
    Draw(ColorQuad(-half, -half, half, half, z, 0xFFFFFFFFu), Fvf::ColoredVertex);
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(32, 32), GetParam().visible ? 0xFFFFFFFFu : 0xFF000000u, 1));
}

INSTANTIATE_TEST_SUITE_P(Planes, GlClipPlanes,
                         ::testing::Values(ClipCase{"BeforeNear", 0.0995f, false},
                                           ClipCase{"AfterNear", 0.1005f, true},
                                           ClipCase{"BeforeFar", 99.5f, true},
                                           ClipCase{"AfterFar", 100.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- culling

struct CullCase {
    const char* name;
    CullMode mode;
    std::uint32_t centre; // red: the half toward the viewer; green: the far half
};

class GlCulling : public GlDeviceFixture, public ::testing::WithParamInterface<CullCase> {};

// The sphere is coloured by hemisphere and drawn once per cull mode; the colour left at the centre
// shows which half survived. Mirroring z also reverses the winding of the triangles on screen, so
// the expected colours hold for this world matrix and would swap without the mirror.
TEST_P(GlCulling, SphereStripOfTheScene) {
    // Drawn as the scene draws: z mirrored in the world matrix (the camera's
    // convention), no depth test, so only culling decides which half shows.
    Begin();
    D().SetTransform(TransformState::Projection, ScenePerspective(1.0f));
    // The mirror comes first, then the translation: object z = 1 lands at -1 + 4 = 3, nearest the
    // viewer, and z = -1 lands at 5.
    D().SetTransform(TransformState::World, Product(Scaling(1, 1, -1), Translation(0, 0, 4)));
    SetState(D(), RenderState::ZEnable, false);
    SetState(D(), RenderState::CullMode, GetParam().mode);
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Diffuse);
    // After the mirror, object z > 0 is the half toward the viewer.
    std::vector<ColorVertex> strip;
    // Triangles that cross z = 0 blend red into green, but they lie near the silhouette, well away
    // from the centre pixel that is checked.
    for (const auto& v : SphereStrip(16, 32, 1.0f)) {
        strip.push_back({v.x, v.y, v.z, v.z > 0 ? 0xFFFF0000u : 0xFF00FF00u});
    }
    Draw(strip, Fvf::ColoredVertex);
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(32, 32), GetParam().centre, 1));
    // The corner must keep the exact background, which shows that the sphere does not fill the
    // picture and that the centre colour comes from its surface.
    EXPECT_TRUE(RgbNear(Pixel(2, 2), 0xFF000000u, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GlCulling,
    ::testing::Values(CullCase{"CWRemovesTheFarHalf", CullMode::CW, 0xFFFF0000u},
                      CullCase{"CCWRemovesTheNearHalf", CullMode::CCW, 0xFF00FF00u}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
