// Per-vertex lighting of the OpenGL device, read back from llvmpipe.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

// Draws simple shapes under known lights, materials and normals and compares single pixels with
// colours worked out from the fixed-function lighting rules. The tests share one pattern: Begin,
// set transforms and lighting state, Draw, then PresentAndCapture, which has to come before Pixel
// is read. Light0 gives the directional and point light tests their common setup. The
// parameterised suites keep one scene and vary a single condition, with the expected result or the
// sign that leads to it stored in the case.
std::uint32_t Grey(float level) {
    // The clamp keeps a sum of ambient and diffuse light above 1 from spilling into the
    // neighbouring channel, and the added 0.5 rounds to nearest: 0.75 gives 191.75 and so 191.
    const auto v = static_cast<std::uint32_t>(std::clamp(level, 0.0f, 1.0f) * 255.0f + 0.5f);
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// The direction is the way the light travels, so surfaces whose normals point against it are lit.
Light DirectionalLight(Vector3 direction, float level) {
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {level, level, level, 1.0f};
    light.direction = direction;
    light.range = 1000.0f;
    light.attenuation0 = 1.0f;
    return light;
}

// White diffuse and ambient leave the colours of the light and of the Ambient state unchanged, so
// expected values need no material factor.
Material WhiteMaterial() {
    Material m;
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {1, 1, 1, 1};
    return m;
}

class GlLighting : public GlDeviceFixture {
  protected:
    // This also sets the white material, so a test that wants another one must set it after this
    // call.
    void Light0(const Light& light) {
        D().SetLight(0, light);
        D().LightEnable(0, true);
        D().SetMaterial(WhiteMaterial());
        SetState(D(), RenderState::Lighting, true);
    }
};

struct SphereCase {
    const char* name;
    bool turnedView; // view turned half round about y, sphere behind the origin in world
    float side;      // x sign of the lit side on screen
};

class GlLitSphere : public GlLighting, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(GlLitSphere, BrightTowardADirectionalLightAndAmbientAway) {
    // Light travels toward +x in world space; lighting happens in view space,
    // so a turned view puts the lit side on the other side of the screen.
    Begin();
    D().SetTransform(TransformState::Projection, ScenePerspective(1.0f));
    if (GetParam().turnedView) {
        Matrix4 turn = Matrix4::MakeIdentity();
        // Negating x and z is the half turn about y. It takes the sphere's world position (0, 0,
        // -3) to (0, 0, 3) in view space, the same place as in the other case, and the light's
        // direction from +x to -x, so the lit side moves from the left to the right.
        turn.m[0][0] = -1.0f;
        turn.m[2][2] = -1.0f;
        D().SetTransform(TransformState::View, turn);
        D().SetTransform(TransformState::World, Translation(0, 0, -3));
    } else {
        D().SetTransform(TransformState::World, Translation(0, 0, 3));
    }
    Light0(DirectionalLight({1, 0, 0}, 0.75f));
    // 0x3F is 63 / 255, about 0.247. With the light's 0.75 the brightest point stays just under 1,
    // so clamping hides no error.
    D().SetRenderState(RenderState::Ambient, 0xFF3F3F3Fu);
    Draw(SphereStrip(24, 48, 1.0f), Fvf::PlainVertex);
    PresentAndCapture();
    const float ambient = 63.0f / 255.0f;
    for (int px : {12, 20, 32, 44, 52}) {
        Vector3 n;
        ASSERT_TRUE(SphereNormalAtPixel(px, 32, 3.0f, n));
        // The diffuse part is the cosine between the normal and the way back to the light, which
        // is n.x with the case's sign. The max drops it to zero on the side turned away.
        const float expected = ambient + 0.75f * std::max(GetParam().side * n.x, 0.0f);
        // Gouraud shading of a tessellated sphere differs a little from the exact value.
        EXPECT_TRUE(RgbNear(Pixel(px, 32), Grey(expected), 8)) << "pixel " << px;
    }
    // 64 - lit is the mirrored pixel, 52 for 12 and 12 for 52. It lies on the dark side and must
    // show the ambient colour alone.
    const int lit = GetParam().side < 0 ? 12 : 52;
    EXPECT_GT(Pixel(lit, 32) & 0xFF, 150u);
    EXPECT_TRUE(RgbNear(Pixel(64 - lit, 32), 0xFF3F3F3Fu, 2));
}

INSTANTIATE_TEST_SUITE_P(Views, GlLitSphere,
                         ::testing::Values(SphereCase{"Identity", false, -1.0f},
                                           SphereCase{"Turned", true, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PointCase {
    const char* name;
    float attenuation0, attenuation1, range;
    float factor; // expected attenuation at the quad's centre (distance 2)
};

class GlPointLight : public GlLighting, public ::testing::WithParamInterface<PointCase> {};

TEST_P(GlPointLight, LightAtTheOriginFallsOnAFacingQuad) {
    const PointCase& c = GetParam();
    Begin();
    D().SetTransform(TransformState::Projection, ScenePerspective(1.0f));
    Light light;
    light.type = LightType::Point;
    light.diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    light.position = {0, 0, 0};
    light.range = c.range;
    // With these two factors the light is divided by attenuation0 + attenuation1 * distance, and
    // beyond the range it is cut to nothing.
    light.attenuation0 = c.attenuation0;
    light.attenuation1 = c.attenuation1;
    Light0(light);
    Draw(NormalGrid(-3, -3, 3, 3, 2.0f, 32), Fvf::PlainVertex, PrimitiveType::TriangleList);
    PresentAndCapture();
    const float f = c.factor;
    EXPECT_TRUE(RgbNear(Pixel(32, 32), PackArgb(0.8f * f, 0.6f * f, 0.4f * f, 1.0f), 3));
    // Off centre the light meets the quad at a slant: x = 0.5 in view space.
    // (The grid is fine enough for per-vertex values to pass for per-pixel ones.)
    const float cosine = 2.0f / std::sqrt(4.0f + 0.25f);
    // The slanted ray is about 2.06 long and its cosine about 0.97. In the Linear case that gives
    // 0.97 / (1 + 0.5 * 2.06), about 0.48, against 0.5 at the centre.
    const float distance = std::sqrt(4.0f + 0.25f);
    const float fo =
        distance > c.range ? 0.0f : cosine / (c.attenuation0 + c.attenuation1 * distance);
    // Projects x = 0.5 at depth 2: 0.25 times the projection scale 2.4142134 is about 0.604, and
    // half the window's 64 pixels turns that into column 51.
    const int px = static_cast<int>(32.0f + 0.25f * 2.4142134f * 32.0f);
    EXPECT_TRUE(RgbNear(Pixel(px, 32), PackArgb(0.8f * fo, 0.6f * fo, 0.4f * fo, 1.0f), 4));
}

// At distance 2 the Linear case gives 1 / (1 + 0.5 * 2) = 0.5, while a range of 1.5 ends before
// the quad and leaves it black.
INSTANTIATE_TEST_SUITE_P(Attenuation, GlPointLight,
                         ::testing::Values(PointCase{"Constant", 1, 0, 100, 1.0f},
                                           PointCase{"Linear", 1, 0.5f, 100, 0.5f},
                                           PointCase{"OutOfRange", 1, 0, 1.5f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlLighting, VertexWithoutNormalTakesTheAmbientColourWithOpaqueAlpha) {
    // The font's trick: lit XYZ|TEX1 glyphs take the AMBIENT state as colour.
    Begin(0xFF404040u);
    SetState(D(), RenderState::Lighting, true);
    D().SetMaterial(WhiteMaterial());
    // The alpha here is 0 on purpose for the check: the destination blend factor is source alpha,
    // so if this alpha reached the pixel, the background would drop out and green would be about
    // 96 instead of 160.
    D().SetRenderState(RenderState::Ambient, 0x00FF8040u);
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Modulate);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
    SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Current);
    SetStage(D(), 0, TextureStageState::AlphaOp, TextureOp::SelectArg1);
    SetStage(D(), 0, TextureStageState::AlphaArg1, TextureArg::Current);
    // The screen blend: src * (1 - dest) + dest * src alpha.
    SetState(D(), RenderState::AlphaBlendEnable, true);
    SetState(D(), RenderState::SrcBlend, Blend::InvDestColor);
    SetState(D(), RenderState::DestBlend, Blend::SrcAlpha);
    Draw(TexQuad(-1, -1, 1, 1, 0.5f), Fvf::RingVertex);
    PresentAndCapture();
    // For green, 128 + 64 - 128 * 64 / 255 gives 160. The formula holds only while the source
    // alpha is 1.
    auto screen = [](int s, int d) { return s + d - s * d / 255; };
    const std::uint32_t expected =
        0xFF000000u | screen(0xFF, 0x40) << 16 | screen(0x80, 0x40) << 8 | screen(0x40, 0x40);
    EXPECT_TRUE(RgbNear(Pixel(32, 32), expected, 3));
}

struct UnlitCase {
    const char* name;
    bool withColour;
    std::uint32_t expected;
};

class GlUnlit : public GlLighting, public ::testing::WithParamInterface<UnlitCase> {};

TEST_P(GlUnlit, VertexColourOrOpaqueWhite) {
    Begin();
    // Passing on the Diffuse argument alone shows what the vertex stage delivers: the vertex's own
    // colour, or opaque white when the format has none.
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::SelectArg2);
    SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    if (GetParam().withColour) {
        Draw(ColorQuad(-1, -1, 1, 1, 0.5f, 0xFF208040u), Fvf::ColoredVertex);
    } else {
        Draw(TexQuad(-1, -1, 1, 1, 0.5f), Fvf::RingVertex);
    }
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(32, 32), GetParam().expected, 1));
}

INSTANTIATE_TEST_SUITE_P(LightingOff, GlUnlit,
                         ::testing::Values(UnlitCase{"Diffuse", true, 0xFF208040u},
                                           UnlitCase{"NoDiffuse", false, 0xFFFFFFFFu}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NormalizeCase {
    const char* name;
    bool normalize;
    float level; // expected brightness
};

class GlNormalize : public GlLighting, public ::testing::WithParamInterface<NormalizeCase> {};

TEST_P(GlNormalize, ScaledWorldLengthensNormalsUnlessNormalised) {
    // World scale 0.5 doubles the transformed normals' length (inverse transpose).
    Begin();
    D().SetTransform(TransformState::Projection, ScenePerspective(1.0f));
    // The scale is applied before the translation, so the quad ends up at depth 2; the other way
    // round the distance would be halved as well.
    D().SetTransform(TransformState::World,
                     Product(Scaling(0.5f, 0.5f, 0.5f), Translation(0, 0, 2)));
    // The level of 0.4 leaves room for the doubled normal: the cosine term becomes 2 and the
    // result 0.8, still short of clamping.
    Light0(DirectionalLight({0, 0, 1}, 0.4f));
    SetState(D(), RenderState::NormalizeNormals, GetParam().normalize);
    Draw(NormalQuad(-4, -4, 4, 4, 0.0f), Fvf::PlainVertex);
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(32, 32), Grey(GetParam().level), 2));
}

INSTANTIATE_TEST_SUITE_P(States, GlNormalize,
                         ::testing::Values(NormalizeCase{"On", true, 0.4f},
                                           NormalizeCase{"Off", false, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ColourSourceCase {
    const char* name;
    bool withNormal;
    std::uint32_t expected;
};

class GlColourSource : public GlLighting, public ::testing::WithParamInterface<ColourSourceCase> {};

TEST_P(GlColourSource, VertexColourIsTheLitDiffuseMaterial) {
    // The fields follow the order of the vertex format given to Draw: position, normal, then the
    // packed colour.
    struct NormalColorVertex {
        float x, y, z, nx, ny, nz;
        std::uint32_t color;
    };
    Begin();
    D().SetTransform(TransformState::Projection, ScenePerspective(1.0f));
    Light0(DirectionalLight({0, 0, 1}, 1.0f));
    // Set after Light0, which would otherwise put the white material back. The diffuse part stays
    // white, so a red result can only come from the vertices.
    Material m = WhiteMaterial();
    m.ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    D().SetMaterial(m);
    D().SetRenderState(RenderState::Ambient, 0xFF404040u);
    const std::uint32_t red = 0xFFC00000u;
    if (GetParam().withNormal) {
        const float n[3] = {0, 0, -1};
        Draw(std::vector<NormalColorVertex>{{-2, -2, 2, n[0], n[1], n[2], red},
                                            {-2, 2, 2, n[0], n[1], n[2], red},
                                            {2, -2, 2, n[0], n[1], n[2], red},
                                            {2, 2, 2, n[0], n[1], n[2], red}},
             Fvf::Xyz | Fvf::Normal | Fvf::Diffuse);
    } else {
        // Without a normal the light adds nothing, and of the vertex colour nothing shows: the
        // ambient share of 0x20 is all that remains.
        Draw(ColorQuad(-2, -2, 2, 2, 2.0f, red), Fvf::ColoredVertex);
    }
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(32, 32), GetParam().expected, 2));
}

// Ambient 0x40 x material ambient 0.5 = 0x20, plus the vertex colour lit head-on.
INSTANTIATE_TEST_SUITE_P(Vertices, GlColourSource,
                         ::testing::Values(ColourSourceCase{"WithNormal", true, 0xFFE02020u},
                                           ColourSourceCase{"WithoutNormal", false, 0xFF202020u}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
