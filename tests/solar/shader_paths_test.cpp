// The three lighting code paths on a bump-mapped sphere drawn by the OpenGL
// device with the shipped shader files: they must light the same side, code
// paths 2 and 3 must agree with each other, and the normal map generated
// from a height picture must tilt the surface the way the heights slope.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/TextureHandle.h"
#include "image/Image.h"
#include "shell/Globals.h"
#include "solar/ShaderHandles.h"
#include "solar/SphereMesh.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// The sphere (radius 1) three units in front of the camera, turned half a
// turn about y so the texture seam (u = 0) faces away; the visible centre is
// u = 0.5, v = 0.5, where +u points to the viewer's left (-x) and north is +y.
const Matrix4 kWorld = Product(Scaling(-1, 1, -1), Translation(0, 0, 3));

class ShaderCodePaths : public GlDeviceFixture {
  protected:
    void SetUp() override {
        GlDeviceFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        SetCurrentDevice(device_.get());
        const std::string root = std::string(ORVANTA_SOURCE_DIR) + "/Shaders/Orvanta/";
        vertexShader_ = std::make_unique<VertexShaderHandle>();
        pixelShader_ = std::make_unique<PixelShaderHandle>();
        sphere_ = std::make_unique<BumpSphereMesh>();
        ASSERT_TRUE(
            vertexShader_->LoadShader((root + "vs_dot3_diffuse.txt").c_str(), DotThreeDeclaration));
        ASSERT_TRUE(pixelShader_->LoadShader((root + "ps11_Bump_Diffuse.txt").c_str()));
        ASSERT_TRUE(sphere_->Build(24, 48, 1.0f));
        colorMap_ = MakeTexture(4, 4, Format::A8R8G8B8, std::vector<std::uint32_t>(16, 0xFFFFFFFF));
        ASSERT_TRUE(colorMap_);
    }
    void TearDown() override {
        // Everything made on the device goes before the device.
        normalMap_ = nullptr;
        normalHandle_.reset();
        colorMap_.reset();
        sphere_.reset();
        vertexShader_.reset();
        pixelShader_.reset();
        SetCurrentDevice(nullptr);
        GlDeviceFixture::TearDown();
    }

    // A normal map made the way the scene makes them: a one-channel height
    // picture (rows in memory order) through MakeNormalMap and CreateFromImage.
    void MakeNormalMap(int width, int height, int (*heightAt)(int x, int row)) {
        auto pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(width * height));
        for (int row = 0; row < height; ++row) {
            for (int x = 0; x < width; ++x) {
                pixels[static_cast<std::size_t>(row * width + x)] =
                    static_cast<std::uint8_t>(heightAt(x, row));
            }
        }
        Image image;
        image.Assign(1, width, height, std::move(pixels), ChannelOrder::Rgb);
        image.MakeNormalMap(0, 1.0f);
        auto handle = std::make_unique<TextureHandle>();
        ASSERT_TRUE(handle->CreateFromImage(image, Format::R8G8B8));
        normalHandle_ = std::move(handle);
        normalMap_ = normalHandle_->Get();
    }

    // Draws the sphere lit by sunlight travelling along `travel` (world
    // space) with code path 1, 2 or 3 as the planet drawing does, and
    // captures the frame.
    std::vector<std::uint32_t> DrawPath(int path, Vector3 travel) {
        Begin(0xFF000000);
        SetState(D(), RenderState::ZEnable, true);
        SetState(D(), RenderState::ZWriteEnable, true);
        SetState(D(), RenderState::ZFunc, CompareFunc::Less);
        const Matrix4 projection = ScenePerspective(1.0f);
        D().SetTransform(TransformState::View, Matrix4::MakeIdentity());
        D().SetTransform(TransformState::Projection, projection);
        Material material;
        material.diffuse = material.ambient = {1, 1, 1, 1};
        D().SetMaterial(material);
        if (path == 1) {
            Light light;
            light.type = LightType::Directional;
            light.diffuse = {0.75f, 0.75f, 0.75f, 1.0f};
            light.direction = travel;
            D().SetTransform(TransformState::World, kWorld);
            D().SetLight(0, light);
            D().LightEnable(0, true);
            D().SetRenderState(RenderState::Ambient, 0xFF3F3F3F);
            SetState(D(), RenderState::Lighting, true);
            D().SetTexture(0, colorMap_.get());
            SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Modulate);
            SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
            SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Current);
            sphere_->Draw(Fvf::BumpVertex);
            SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Disable);
            D().LightEnable(0, false);
            SetState(D(), RenderState::Lighting, false);
        } else {
            const Matrix4 wp = Product(kWorld, projection);
            Matrix4 columns;
            Transpose(wp, columns);
            // The world turns x and z around, so does its inverse: the light
            // in the sphere's own frame.
            const float light[4] = {-travel.x, travel.y, -travel.z, 1.0f};
            const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
            D().SetVertexShaderConstant(0, columns.Data(), 4);
            D().SetVertexShaderConstant(4, light, 1);
            D().SetVertexShaderConstant(5, half, 1);
            if (path == 2) {
                D().SetTexture(0, normalMap_);
                SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::DotProduct3);
                SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
                SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Current);
                D().SetTexture(1, colorMap_.get());
                SetStage(D(), 1, TextureStageState::ColorOp, TextureOp::Modulate);
                SetStage(D(), 1, TextureStageState::ColorArg1, TextureArg::Texture);
                SetStage(D(), 1, TextureStageState::ColorArg2, TextureArg::Current);
                SetStage(D(), 1, TextureStageState::AlphaOp, TextureOp::Disable);
                sphere_->Draw(vertexShader_->Handle());
                SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Disable);
                SetStage(D(), 1, TextureStageState::ColorOp, TextureOp::Disable);
                // Ambient pass.
                D().SetTransform(TransformState::World, kWorld);
                SetState(D(), RenderState::AlphaBlendEnable, true);
                SetState(D(), RenderState::SrcBlend, Blend::One);
                SetState(D(), RenderState::DestBlend, Blend::One);
                SetState(D(), RenderState::ZFunc, CompareFunc::LessEqual);
                D().SetRenderState(RenderState::ZBias, 1);
                D().SetRenderState(RenderState::Ambient, 0xFF3F3F3F);
                SetState(D(), RenderState::Lighting, true);
                D().SetTexture(0, colorMap_.get());
                SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Modulate);
                SetStage(D(), 0, TextureStageState::ColorArg1, TextureArg::Texture);
                SetStage(D(), 0, TextureStageState::ColorArg2, TextureArg::Current);
                sphere_->Draw(Fvf::BumpVertex);
                SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Disable);
                SetState(D(), RenderState::Lighting, false);
                SetState(D(), RenderState::ZFunc, CompareFunc::Less);
                D().SetRenderState(RenderState::ZBias, 0);
                SetState(D(), RenderState::AlphaBlendEnable, false);
            } else {
                D().SetTexture(0, colorMap_.get());
                D().SetTexture(1, normalMap_);
                const float ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
                const float sunlight[4] = {0.75f, 0.75f, 0.75f, 1.0f};
                D().SetPixelShaderConstant(0, ambient, 1);
                D().SetPixelShaderConstant(1, sunlight, 1);
                D().SetPixelShader(pixelShader_->Handle());
                sphere_->Draw(vertexShader_->Handle());
                D().SetPixelShader(0);
            }
        }
        D().EndScene();
        PresentAndCapture();
        return frame_;
    }

    // Pixels of the sphere away from its outline.
    static std::vector<int> Interior(const std::vector<std::uint32_t>& frame) {
        std::vector<int> inside;
        for (int y = 2; y < kSize - 2; ++y) {
            for (int x = 2; x < kSize - 2; ++x) {
                bool all = true;
                for (int dy = -2; dy <= 2 && all; ++dy) {
                    for (int dx = -2; dx <= 2 && all; ++dx) {
                        all = (frame[static_cast<std::size_t>((y + dy) * kSize + x + dx)] &
                               0xFFFFFF) != 0;
                    }
                }
                if (all) {
                    inside.push_back(y * kSize + x);
                }
            }
        }
        return inside;
    }

    static int Centre(const std::vector<std::uint32_t>& frame) {
        return Channel(frame[static_cast<std::size_t>(kSize / 2 * kSize + kSize / 2)], 16);
    }

    std::unique_ptr<VertexShaderHandle> vertexShader_;
    std::unique_ptr<PixelShaderHandle> pixelShader_;
    std::unique_ptr<BumpSphereMesh> sphere_;
    std::unique_ptr<Texture> colorMap_;
    std::unique_ptr<TextureHandle> normalHandle_;
    Texture* normalMap_ = nullptr;
};

int FlatHeight(int, int) {
    return 128;
}

TEST_F(ShaderCodePaths, AllPathsLightTheSameSideOfAFlatSphere) {
    MakeNormalMap(32, 16, FlatHeight);
    // From the upper left, slightly in front.
    const Vector3 travel{0.6f, -0.48f, 0.64f};
    const std::vector<std::uint32_t> path1 = DrawPath(1, travel);
    const std::vector<std::uint32_t> path2 = DrawPath(2, travel);
    const std::vector<std::uint32_t> path3 = DrawPath(3, travel);
    const std::vector<int> inside = Interior(path3);
    ASSERT_GT(inside.size(), 1000u);
    EXPECT_EQ(inside, Interior(path1));
    EXPECT_EQ(inside, Interior(path2));

    int worst13 = 0;
    int worst23 = 0;
    int lit = 0;
    for (int i : inside) {
        const int p1 = Channel(path1[static_cast<std::size_t>(i)], 16);
        const int p3 = Channel(path3[static_cast<std::size_t>(i)], 16);
        const int p2 = Channel(path2[static_cast<std::size_t>(i)], 16);
        // Code path 1 lights per vertex with ambient 63/255; code path 3 per pixel
        // with 0.25 + 0.75 N.L.
        worst13 = std::max(worst13, std::abs(p1 - p3));
        // Code path 2: N.L (not scaled by the light colour) plus 63/255 ambient.
        const float dot = (static_cast<float>(p3) / 255.0f - 0.25f) / 0.75f;
        const int predicted = static_cast<int>(
            std::lround(std::min(1.0f, std::max(0.0f, dot) + 63.0f / 255.0f) * 255.0f));
        worst23 = std::max(worst23, std::abs(p2 - predicted));
        lit += p3 > 128 ? 1 : 0;
    }
    EXPECT_LE(worst13, 8) << "per-vertex and per-pixel light differ";
    EXPECT_LE(worst23, 4) << "dot3 stages and pixel shader differ";
    EXPECT_GT(lit, 200);
    // The sunlit side is the upper left: compare two points across the centre.
    const int upperLeft = Channel(path3[static_cast<std::size_t>(20 * kSize + 20)], 16);
    const int lowerRight = Channel(path3[static_cast<std::size_t>(44 * kSize + 44)], 16);
    EXPECT_GT(upperLeft, lowerRight + 60);
}

// Heights rising toward larger columns (toward increasing u, east): the
// slope faces west, the viewer's right at the centre.
int RisingEast(int x, int) {
    return 8 * x;
}
// Heights rising with the row in memory: rows are bottom-up, so toward the
// north; the slope faces south.
int RisingNorth(int, int row) {
    return 8 * row;
}

TEST_F(ShaderCodePaths, NormalMapSlopesFaceAwayFromRisingHeights) {
    struct SlopeCase {
        const char* name;
        int (*height)(int, int);
        Vector3 brighter; // sunlight travel that should light the centre more
        Vector3 darker;
    };
    const float s = 0.70710677f;
    const SlopeCase cases[] = {
        // Sun on the right (west) travels toward -x.
        {"rising east", RisingEast, {-s, 0, s}, {s, 0, s}},
        // Sun below (south) travels toward +y.
        {"rising north", RisingNorth, {0, s, s}, {0, -s, s}},
    };
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeNormalMap(32, 32, c.height);
        for (int path : {2, 3}) {
            SCOPED_TRACE(path);
            const int bright = Centre(DrawPath(path, c.brighter));
            const int dark = Centre(DrawPath(path, c.darker));
            EXPECT_GT(bright, dark + 20) << bright << " vs " << dark;
        }
        // Per-vertex light knows no normal map: both sides nearly equal (the
        // centre pixel lies half a pixel off the axis of symmetry).
        EXPECT_NEAR(Centre(DrawPath(1, c.brighter)), Centre(DrawPath(1, c.darker)), 6);
    }
}

} // namespace
