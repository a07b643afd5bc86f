// The per-pixel lighting code paths through the device with the shipped
// shader files: a translated vertex shader feeding the dot3 texture stages
// plus an additive fixed-function ambient pass (code path 2), and the same
// vertex shader feeding the translated pixel shader (code path 3). A flat
// normal map must give the per-vertex picture of a lit sphere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/D3dxShader.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

// Uploaded as raw vertex data with sizeof(BumpVertex) as the stride, 14 floats or 56 bytes. Order
// and size must stay in step with both kDeclaration and Fvf::BumpVertex, since the same buffer is
// drawn through each of them.
struct BumpVertex {
    float x, y, z, nx, ny, nz, u, v, tx, ty, tz, bx, by, bz;
};

// Extends the shared sphere strip with a tangent frame worked out from each normal. For the normal
// (0, 0, -1), facing the viewer, longitude and latitude are 0, giving tangent (-1, 0, 0) and
// binormal (0, 1, 0), both at right angles to the normal.
std::vector<BumpVertex> BumpSphere(int bands, int segments) {
    std::vector<BumpVertex> out;
    for (const NormalTexVertex& p : SphereStrip(bands, segments, 1.0f)) {
        // Tangent along increasing u, binormal toward the north pole.
        const float lon = std::atan2(-p.nx, -p.nz);
        // The clamp keeps a normal whose y was rounded slightly past 1 from turning into NaN in
        // asin.
        const float lat = std::asin(std::clamp(p.ny, -1.0f, 1.0f));
        out.push_back({p.x, p.y, p.z, p.nx, p.ny, p.nz, p.u, p.v, -std::cos(lon), 0, std::sin(lon),
                       std::sin(lat) * std::sin(lon), std::cos(lat),
                       std::sin(lat) * std::cos(lon)});
    }
    return out;
}

const std::uint32_t kDeclaration[] = {0x20000000, 0x40020000, 0x40020001, 0x40010002,
                                      0x40020003, 0x40020004, 0xFFFFFFFF};

class GlCodePaths : public GlDeviceFixture {
  protected:
    // The base SetUp has to run first, as it provides the device used below. A failed ASSERT
    // leaves this function early, and gtest then skips the test body but still calls TearDown.
    void SetUp() override {
        GlDeviceFixture::SetUp();
        std::unique_ptr<ShaderProgram> vs;
        std::unique_ptr<ShaderProgram> ps;
        std::string errors;
        const std::string dir = std::string(ORVANTA_SOURCE_DIR) + "/Shaders/Orvanta/";
        ASSERT_EQ(AssembleShaderFromFile((dir + "vs_dot3_diffuse.txt").c_str(), vs, &errors), kOk)
            << errors;
        ASSERT_EQ(AssembleShaderFromFile((dir + "ps11_Bump_Diffuse.txt").c_str(), ps, &errors), kOk)
            << errors;
        ASSERT_TRUE(Succeeded(D().CreateVertexShader(kDeclaration, *vs, &vertexShader_, 0)));
        ASSERT_TRUE(Succeeded(D().CreatePixelShader(*ps, &pixelShader_)));
        // Texel 0x8080FF unpacks to roughly (0, 0, 1), the unperturbed normal, so per-pixel
        // lighting should match the smooth sphere. The white colour map likewise leaves the light
        // level unchanged.
        normalMap_ = MakeTexture(4, 4, Format::R8G8B8, std::vector<std::uint32_t>(16, 0xFF8080FFu));
        colourMap_ = MakeTexture(4, 4, Format::R8G8B8, std::vector<std::uint32_t>(16, 0xFFFFFFFFu));
        kept_.push_back(MakeBuffer(Fvf::BumpVertex, BumpSphere(24, 48)));
        // A borrowed pointer: kept_ owns the buffer, so it must hold on to it for as long as
        // DrawSphere is used.
        sphere_ = kept_.back().get();
        // Two vertices for each of 24 bands and 49 columns, the 48 segments plus the repeated
        // seam, makes 2352. Change it together with the BumpSphere arguments above.
        vertexCount_ = 2 * 24 * 49;

        Begin();
        const Matrix4 world = Translation(0, 0, 3);
        const Matrix4 wp = Product(world, ScenePerspective(1.0f));
        float t[16];
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // Transposes, so that each constant register holds one column of the row-vector
                // matrix and one four-component dot product yields one clip coordinate.
                t[r * 4 + c] = wp.m[c][r];
            }
        }
        const float light[4] = {1, 0, 0, 1}; // travels toward +x: lights the -x side
        const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
        D().SetVertexShaderConstant(0, t, 4);
        D().SetVertexShaderConstant(4, light, 1);
        D().SetVertexShaderConstant(5, half, 1);
        // The same matrices again for the fixed-function pass, which does not read the shader
        // constants. Both routes must place the sphere identically, or the ambient pass would miss
        // the surface laid down by the first.
        D().SetTransform(TransformState::World, world);
        D().SetTransform(TransformState::Projection, ScenePerspective(1.0f));
        SetState(D(), RenderState::CullMode, CullMode::CCW);
        Material m;
        m.diffuse = m.ambient = {1, 1, 1, 1};
        D().SetMaterial(m);
    }
    void TearDown() override {
        // Textures are unbound before they are destroyed, and everything made on the device goes
        // before the base TearDown.
        D().SetTexture(0, nullptr);
        D().SetTexture(1, nullptr);
        normalMap_.reset();
        colourMap_.reset();
        D().DeleteVertexShader(vertexShader_);
        D().DeletePixelShader(pixelShader_);
        GlDeviceFixture::TearDown();
    }
    // Takes either a handle from CreateVertexShader or a vertex format code, which selects the
    // fixed-function pipeline. The ASSERT leaves just this helper, so the calling test carries on
    // after a failed draw.
    void DrawSphere(std::uint32_t shader) {
        D().SetStreamSource(0, sphere_, sizeof(BumpVertex));
        D().SetVertexShader(shader);
        ASSERT_TRUE(
            Succeeded(D().DrawPrimitive(PrimitiveType::TriangleStrip, 0, vertexCount_ - 2)));
    }
    // Expected grey along the middle row: base + scale * max(0, N.L).
    void ExpectRow(float base, float scale) {
        // The reference is computed from the sphere's geometry; the distance 3 must match the
        // translation in SetUp. Light travels toward +x, so N.L is -n.x: a normal with x = -0.6
        // gives 0.6, and with base 0.25 and scale 0.75 the level is 0.7.
        for (int px : {12, 20, 32, 44, 52}) {
            Vector3 n;
            ASSERT_TRUE(SphereNormalAtPixel(px, 32, 3.0f, n));
            // The upper clamp mirrors the saturation of additive blending: 63/255 plus 0.9 would
            // be about 1.15 and shows as 1.
            const float level = std::clamp(base + scale * std::max(-n.x, 0.0f), 0.0f, 1.0f);
            // Interpolated light vectors are a little shorter than unit length.
            EXPECT_TRUE(RgbNear(Pixel(px, 32), PackArgb(level, level, level, 1), 14))
                << "pixel " << px;
        }
        // Checks the direction of the light apart from the wide tolerance: the left side must be
        // strictly brighter than the right. The low byte suffices because the picture is grey.
        EXPECT_GT(Pixel(12, 32) & 0xFF, Pixel(52, 32) & 0xFF);
    }

    std::uint32_t vertexShader_ = 0;
    std::uint32_t pixelShader_ = 0;
    std::unique_ptr<Texture> normalMap_;
    std::unique_ptr<Texture> colourMap_;
    VertexBuffer* sphere_ = nullptr;
    std::uint32_t vertexCount_ = 0;
};

TEST_F(GlCodePaths, Dot3StagesPlusAmbientPass) {
    // First pass: dot3 of the normal map and the packed light vector, times the colour map.
    D().SetTexture(0, normalMap_.get());
    // DotProduct3 expands both arguments to signed range before multiplying. Current at stage 0 is
    // the vertex colour, in which the vertex shader delivers the light vector.
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::DotProduct3);
    SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
    SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Current);
    D().SetTexture(1, colourMap_.get());
    SetStage(D(), 1, TextureStageState::ColorOp, TextureOp::Modulate);
    SetStage(D(), 1, TextureStageState::ColorArg1, TextureArg::Texture);
    SetStage(D(), 1, TextureStageState::ColorArg2, TextureArg::Current);
    SetStage(D(), 1, TextureStageState::AlphaOp, TextureOp::Disable);
    DrawSphere(vertexShader_);
    // Ends the dot3 setup; stage 1 stays off, so the ambient pass uses stage 0 alone.
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Disable);
    SetStage(D(), 1, TextureStageState::ColorOp, TextureOp::Disable);
    // Second pass: colour map x ambient, added over the same surface.
    SetState(D(), RenderState::AlphaBlendEnable, true);
    SetState(D(), RenderState::SrcBlend, Blend::One);
    SetState(D(), RenderState::DestBlend, Blend::One);
    // The second pass comes through another program, whose depths may differ minutely; the bias
    // and LessEqual keep it from losing to the first.
    SetState(D(), RenderState::ZFunc, CompareFunc::LessEqual);
    D().SetRenderState(RenderState::ZBias, 1);
    // 0x3F is 63, the source of the base 63/255 expected below.
    D().SetRenderState(RenderState::Ambient, 0xFF3F3F3Fu);
    SetState(D(), RenderState::Lighting, true);
    D().SetTexture(0, colourMap_.get());
    // The arguments are still Texture and Current from the first pass, so this multiplies the
    // colour map by the ambient-lit vertex colour.
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Modulate);
    DrawSphere(Fvf::BumpVertex);
    PresentAndCapture();
    ExpectRow(63.0f / 255.0f, 1.0f);
}

// Here the colour map sits at stage 0 and the normal map at stage 1, the reverse of the dot3 test.
// Ambient 0.25 and sun 0.75 add up to 1, so a fully lit pixel just reaches white without
// saturating, and both reappear as the arguments of ExpectRow.
TEST_F(GlCodePaths, PixelShaderInOnePass) {
    D().SetTexture(0, colourMap_.get());
    D().SetTexture(1, normalMap_.get());
    const float ambient[4] = {0.25f, 0.25f, 0.25f, 1};
    const float sun[4] = {0.75f, 0.75f, 0.75f, 1};
    D().SetPixelShaderConstant(0, ambient, 1);
    D().SetPixelShaderConstant(1, sun, 1);
    ASSERT_TRUE(Succeeded(D().SetPixelShader(pixelShader_)));
    DrawSphere(vertexShader_);
    // Unbinds the pixel shader after the draw, so it is no longer current when TearDown deletes
    // it.
    D().SetPixelShader(0);
    PresentAndCapture();
    ExpectRow(0.25f, 0.75f);
}

} // namespace
