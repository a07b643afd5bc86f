// The bump-mapped planets drawn by the planet drawing itself
// (DrawBumpPlanets) in each lighting code path. On the recording device:
// what each path binds at its draws, and that it puts back every state it
// changes, drawn or culled. On the OpenGL device with the shipped shader
// files: the paths light the same side, code paths 2 and 3 agree with each
// other, and the normal map generated from a height picture tilts the
// surface the way the heights slope.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/TextureHandle.h"
#include "image/Image.h"
#include "platform/recording/RecordingDevice.h"
#include "shell/DeviceDefaults.h"
#include "shell/Globals.h"
#include "solar/PlanetDrawing.h"
#include "solar/ShaderHandles.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

int Channel(std::uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// The sphere (radius 1) three units in front of the camera, turned half a
// turn about y so the texture seam (u = 0) faces away; the visible centre is
// u = 0.5, v = 0.5, where +u points to the viewer's left (-x) and north is +y.
// The camera is the planet's own matrix: the planet sits at the world's
// origin without tilt, as the drawing places planets.
const Matrix4 kWorld = Product(Scaling(-1, 1, -1), Translation(0, 0, 3));
const std::string kRoot = std::string(ORVANTA_SOURCE_DIR) + "/Shaders/Orvanta/";

// A height picture, rows in memory order.
using HeightFunction = int (*)(int x, int row);

int FlatHeight(int, int) {
    return 128;
}

// One bump-mapped planet (the first record) and what the solar drawing needs
// beside it, built on the current device.
struct BumpPlanet {
    PlanetRecord planets[kPlanetCount];
    SphereMesh moonMesh;
    TextureHandle moonTexture;
    RingMesh ringMesh;
    TextureHandle ringTexture;
    VertexShaderHandle vertexShader;
    PixelShaderHandle pixelShader;

    bool Build() {
        PlanetRecord& planet = planets[0];
        planet.hasBumpMesh = true;
        planet.orbit.axialTilt = 0.0f;
        Image white;
        white.Assign(3, 4, 4, std::make_unique<std::uint8_t[]>(48), ChannelOrder::Rgb);
        std::memset(white.Pixels(), 0xFF, 48);
        return vertexShader.LoadShader((kRoot + "vs_dot3_diffuse.txt").c_str(),
                                       DotThreeDeclaration) &&
               pixelShader.LoadShader((kRoot + "ps11_Bump_Diffuse.txt").c_str()) &&
               planet.bumpMesh.Build(24, 48, 1.0f) &&
               planet.texture.CreateFromImage(white, Format::R8G8B8) &&
               SetHeights(32, 16, FlatHeight);
    }

    // The normal map made the way the scene makes them: a one-channel height
    // picture through MakeNormalMap.
    bool SetHeights(int width, int height, HeightFunction heightAt) {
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
        return planets[0].normalMap.CreateFromImage(image, Format::R8G8B8);
    }

    // The planet at `world` (its matrix to the camera, also the camera) lit by
    // sunlight travelling along `travel` in camera space, by code path `path`.
    void Draw(Device& device, int path, const Vector3& travel, const Matrix4& world,
              const Matrix4& projection) {
        const FrameContext frame{.device = device,
                                 .view = world,
                                 .projection = projection,
                                 .frustum = Frustum(world * projection),
                                 .codePath = path};
        const SolarBodies bodies{planets,
                                 moonMesh,
                                 moonTexture,
                                 ringMesh,
                                 ringTexture,
                                 vertexShader.Handle(),
                                 pixelShader.Handle()};
        SolarFrame solar{0.0f, light, {}};
        // The camera turns x and z around, so the light in world coordinates
        // has them turned too.
        solar.placements[0] = {world, Vector4(-travel.x, travel.y, -travel.z, 1.0f)};
        DrawBumpPlanets(frame, bodies, solar);
    }

    Light light;
};

// ------------------------------------------------------ recording device

// What was bound when a draw was made.
struct DrawBinding {
    std::string stage0;
    std::string stage1;
    std::uint32_t vertexShader = 0; // an FVF code or a shader handle
    std::uint32_t pixelShader = 0;
    bool additive = false;
};

class BumpPlanetCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        device_.SetCaps(RecordingDevice::FullCaps());
        SetCurrentDevice(&device_);
        planet_ = std::make_unique<BumpPlanet>();
        ASSERT_TRUE(planet_->Build());
        // The scene's state between draws: its defaults with every texture
        // stage at rest.
        Material material;
        ApplyDefaultDeviceState(material, planet_->light);
        SetStage(device_, 0, TextureStageState::ColorOp, TextureOp::Disable);
    }
    void TearDown() override {
        planet_.reset();
        SetCurrentDevice(nullptr);
    }

    std::string TextureName(const TextureHandle& texture) const {
        return "texture#" + std::to_string(device_.TextureIndex(texture.Get()));
    }

    // Replays the calls since the last ClearCalls: the binding at each draw.
    std::vector<DrawBinding> Draws() const {
        std::vector<DrawBinding> draws;
        DrawBinding now;
        std::uint32_t src = 0;
        std::uint32_t dest = 0;
        bool blend = false;
        for (const CallRecord& c : device_.Calls()) {
            if (c.call == DeviceCall::SetTexture) {
                // "SetTexture(0, texture#2)"
                const std::string text = c.Text();
                const std::size_t comma = text.find(", ");
                (c.args[0] == 0 ? now.stage0 : now.stage1) =
                    text.substr(comma + 2, text.size() - comma - 3);
            } else if (c.call == DeviceCall::SetVertexShader) {
                now.vertexShader = c.args[0];
            } else if (c.call == DeviceCall::SetPixelShader) {
                now.pixelShader = c.args[0];
            } else if (c.call == DeviceCall::SetRenderState) {
                const auto state = static_cast<RenderState>(c.args[0]);
                blend = state == RenderState::AlphaBlendEnable ? c.args[1] != 0 : blend;
                src = state == RenderState::SrcBlend ? c.args[1] : src;
                dest = state == RenderState::DestBlend ? c.args[1] : dest;
            } else if (c.call == DeviceCall::DrawPrimitive) {
                now.additive = blend && src == static_cast<std::uint32_t>(Blend::One) &&
                               dest == static_cast<std::uint32_t>(Blend::One);
                draws.push_back(now);
            }
        }
        return draws;
    }

    // The switches a planet draw may turn and must put back at rest (blend
    // factors have no rest: every draw that blends sets them).
    std::map<std::string, std::uint32_t> Restorable() const {
        std::map<std::string, std::uint32_t> s;
        for (const auto& [name, state] : {std::pair{"alpha blend", RenderState::AlphaBlendEnable},
                                          {"z write", RenderState::ZWriteEnable},
                                          {"z function", RenderState::ZFunc},
                                          {"z bias", RenderState::ZBias},
                                          {"lighting", RenderState::Lighting}}) {
            s[name] = device_.RenderStateValue(state);
        }
        for (std::uint32_t stage : {0u, 1u}) {
            s["stage " + std::to_string(stage) + " colour op"] =
                device_.TextureStageStateValue(stage, TextureStageState::ColorOp);
        }
        s["light 0"] = device_.LightEnabled(0) ? 1u : 0u;
        s["pixel shader"] = device_.CurrentPixelShader();
        return s;
    }

    RecordingDevice device_;
    std::unique_ptr<BumpPlanet> planet_;
};

TEST_F(BumpPlanetCalls, EachPathBindsItsTexturesAndShadersAndPutsBackWhatItChanged) {
    const std::string colour = TextureName(planet_->planets[0].texture);
    const std::string normal = TextureName(planet_->planets[0].normalMap);
    const std::uint32_t bumpFvf = Fvf::BumpVertex;
    const std::uint32_t vs = planet_->vertexShader.Handle();
    const std::uint32_t ps = planet_->pixelShader.Handle();
    struct PathCase {
        int path;
        std::vector<DrawBinding> draws;
    };
    const PathCase cases[] = {
        {1, {{colour, "", bumpFvf, 0, false}}},
        // The dot3 pass, then the colour map's ambient share added on top.
        {2, {{normal, colour, vs, 0, false}, {colour, colour, bumpFvf, 0, true}}},
        {3, {{colour, normal, vs, ps, false}}},
    };
    const Matrix4 projection = ScenePerspective(1.0f);
    // In front of the camera, and behind it (culled: nothing is drawn).
    const Matrix4 behind = Translation(0, 0, -5);
    for (const PathCase& c : cases) {
        for (const bool culled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "path " << c.path << (culled ? " culled" : ""));
            const auto before = Restorable();
            device_.ClearCalls();
            planet_->Draw(device_, c.path, {0.6f, -0.48f, 0.64f}, culled ? behind : kWorld,
                          projection);
            const std::vector<DrawBinding> draws = Draws();
            ASSERT_EQ(draws.size(), culled ? 0u : c.draws.size());
            for (std::size_t i = 0; i < draws.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(draws[i].stage0, c.draws[i].stage0);
                if (!c.draws[i].stage1.empty()) {
                    EXPECT_EQ(draws[i].stage1, c.draws[i].stage1);
                }
                EXPECT_EQ(draws[i].vertexShader, c.draws[i].vertexShader);
                EXPECT_EQ(draws[i].pixelShader, c.draws[i].pixelShader);
                EXPECT_EQ(draws[i].additive, c.draws[i].additive);
            }
            EXPECT_EQ(Restorable(), before);
        }
    }
}

// ---------------------------------------------------------- OpenGL device

class ShaderCodePaths : public GlDeviceFixture {
  protected:
    void SetUp() override {
        GlDeviceFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        SetCurrentDevice(device_.get());
        planet_ = std::make_unique<BumpPlanet>();
        ASSERT_TRUE(planet_->Build());
    }
    void TearDown() override {
        // Everything made on the device goes before the device.
        planet_.reset();
        SetCurrentDevice(nullptr);
        GlDeviceFixture::TearDown();
    }

    void MakeNormalMap(int width, int height, HeightFunction heightAt) {
        ASSERT_TRUE(planet_->SetHeights(width, height, heightAt));
    }

    // Draws the sphere lit by sunlight travelling along `travel` (camera
    // space) with code path 1, 2 or 3 through the planet drawing, and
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
        planet_->Draw(D(), path, travel, kWorld, projection);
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

    std::unique_ptr<BumpPlanet> planet_;
};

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
