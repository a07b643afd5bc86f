#include "scene/SceneObject.h"

#include "assets/AssetMessages.h"
#include "image/Image.h"
#include "scene/BenchmarkLog.h"
#include "shell/DeviceDefaults.h"
#include "shell/Globals.h"
#include "solar/PlanetDrawing.h"
#include "sound/SceneSounds.h"
#include "ui/BitmapFont.h"
#include "ui/Camera.h"

namespace {

constexpr const char* kVertexShaderFile = "Shaders/Orvanta/vs_dot3_diffuse.txt";
constexpr const char* kPixelShaderFile = "Shaders/Orvanta/ps11_Bump_Diffuse.txt";
constexpr const char* kFontFile = "data/font.bmp";
constexpr const char* kParticleFile = "data/Particle.bmp";
constexpr const char* kSunFile = "data/Orvanta/sun.bmp";
constexpr const char* kRingFile = "data/Orvanta/saturn-rings.tga";
constexpr const char* kMoonFile = "data/Orvanta/moon_1024.JPG";

// Pixel shader 1.1 or later.
bool PixelShaderCapable(const Caps& caps) {
    const std::uint32_t major = caps.PixelShaderMajor();
    return major > 1 || (major == 1 && caps.PixelShaderMinor() > 0);
}

bool Dot3Capable(const Caps& caps) {
    return (caps.textureOpCaps & TextureOpCaps::DotProduct3) != 0 &&
           (caps.textureCaps & TextureCaps::CubeMap) != 0;
}

// A normal map made from one channel of a height picture.
bool LoadNormalMap(Image& heights, const char* path, float strength, TextureHandle& normalMap) {
    if (!LoadImage(heights, path)) {
        return false;
    }
    heights.MakeNormalMap(0, strength);
    return normalMap.CreateFromImage(heights, Format::R8G8B8);
}

} // namespace

SceneObject::SceneObject() {
    Build();
    // Construction ends here on success and on failure alike: the timers and
    // the clock start fresh either way.
    options_.menuOpen = 0;
    benchmarkTimer_.Restart();
    demoClock_ = 0.0f;
    frameTimer_.Restart();
}

void SceneObject::Build() {
    const Caps& caps = CurrentCaps();
    pixelShaderCapable_ = PixelShaderCapable(caps) ? 1 : 0;
    if (SceneFailed) {
        return;
    }
    dot3Capable_ = Dot3Capable(caps) ? 1 : 0;
    ApplyDefaultDeviceState(defaultMaterial_, defaultLight_);

    if (!CreateHelpPanel(helpPanel_)) {
        SceneFailed = true;
        return;
    }
    font_ = std::make_unique<BitmapFont>(kFontFile);
    if (SceneFailed) {
        return;
    }
    camera_ = std::make_unique<Camera>();

    BuildPlanets();
    if (SceneFailed) {
        return;
    }
    if (!ringMesh_.Build(100, planets_[kSaturnIndex].orbit.radius,
                         2.0f * planets_[kSaturnIndex].orbit.radius) ||
        !moonMesh_.Build(20, 40, kMoonRadius)) {
        SceneFailed = true;
        return;
    }
    if (dot3Capable_ || pixelShaderCapable_) {
        if (!vertexShader_.LoadShader(kVertexShaderFile, DotThreeDeclaration)) {
            SceneFailed = true;
            return;
        }
    }
    if (pixelShaderCapable_ && !pixelShader_.LoadShader(kPixelShaderFile)) {
        SceneFailed = true;
        return;
    }
    if (!LoadPlanetTextures()) {
        SceneFailed = true;
        return;
    }
    if (!sunGlow_.Initialise(5.0f) || !explosion_.Initialise(0.1f) ||
        !particleTexture_.LoadFromFile(kParticleFile, Format::R8G8B8) ||
        !sunTexture_.LoadFromFile(kSunFile, Format::R8G8B8) ||
        !starField_.Initialise(2000, 98.0f, 1.25f, 4000) || !asteroidField_.Build()) {
        SceneFailed = true;
        return;
    }
    codePath_ = pixelShaderCapable_ ? 3 : (dot3Capable_ ? 2 : 1);
    AddMenuItems();
    PrepareEveryDraw();
    StartSceneSounds(music_, explosionSound_);
}

void SceneObject::BuildPlanets() {
    for (int i = 0; i < kPlanetCount; ++i) {
        planets_[i].orbit = OrbitInUse(kPlanetTable[i]);
    }
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetData& data = kPlanetTable[i];
        PlanetRecord& planet = planets_[i];
        const bool built =
            data.bumpMapped
                ? planet.bumpMesh.Build(data.bands, data.segments, planet.orbit.radius)
                : planet.plainMesh.Build(data.bands, data.segments, planet.orbit.radius);
        if (!built) {
            SceneFailed = true;
            return;
        }
        planet.hasBumpMesh = data.bumpMapped;
    }
}

bool SceneObject::LoadPlanetTextures() {
    // One picture buffer serves all three height maps in turn.
    Image heights;
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetData& data = kPlanetTable[i];
        if (!planets_[i].texture.LoadFromFile(data.colourMap, Format::R8G8B8)) {
            return false;
        }
        if (data.heightMap != nullptr &&
            !LoadNormalMap(heights, data.heightMap, data.normalStrength, planets_[i].normalMap)) {
            return false;
        }
    }
    return ringTexture_.LoadFromFile(kRingFile, Format::A8R8G8B8) &&
           moonTexture_.LoadFromFile(kMoonFile, Format::R8G8B8);
}

void SceneObject::AddMenuItems() {
    menu_.AttachFont(font_.get());
    AddSceneMenuItems(menu_, options_, codePath_, OfferedCodePaths());
}

CodePathsOffered SceneObject::OfferedCodePaths() const {
    return {dot3Capable_ != 0, pixelShaderCapable_ != 0};
}

SceneObject::~SceneObject() {
    AppendBenchmarkLineIfArmed();
    font_.reset();
    camera_.reset();
    helpPanel_.reset();
    // The rest goes in reverse declaration order: shaders, Moon, rings,
    // sounds, effects, planets, frustum, menu.
}

void SceneObject::AppendBenchmarkLineIfArmed() const {
    if (BenchmarkArmed) {
        WriteBenchmarkLine(benchmarkTimer_, options_.speed);
    }
}

const CameraPose& SceneObject::Pose() const {
    static const CameraPose kNone{};
    return camera_ != nullptr ? camera_->Pose() : kNone;
}
