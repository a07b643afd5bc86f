#include "scene/SceneObject.h"

#include "platform/StartupClock.h"
#include "scene/BenchmarkLog.h"
#include "scene/ScenePictures.h"
#include "shell/DeviceDefaults.h"
#include "shell/Globals.h"
#include "solar/PlanetDrawing.h"
#include "sound/SceneSounds.h"
#include "ui/BitmapFont.h"
#include "ui/Camera.h"

namespace {

constexpr const char* kVertexShaderFile = "Shaders/Orvanta/vs_dot3_diffuse.txt";
constexpr const char* kPixelShaderFile = "Shaders/Orvanta/ps11_Bump_Diffuse.txt";

// Pixel shader 1.1 or later.
bool PixelShaderCapable(const Caps& caps) {
    const std::uint32_t major = caps.PixelShaderMajor();
    return major > 1 || (major == 1 && caps.PixelShaderMinor() > 0);
}

bool Dot3Capable(const Caps& caps) {
    return (caps.textureOpCaps & TextureOpCaps::DotProduct3) != 0 &&
           (caps.textureCaps & TextureCaps::CubeMap) != 0;
}

} // namespace

SceneObject::SceneObject(SoundSink* sounds) {
    Build(sounds);
    // Construction ends here on success and on failure alike: the timers and
    // the clock start fresh either way.
    options_.menuOpen = 0;
    benchmarkTimer_.Restart();
    demoClock_ = 0.0f;
    frameTimer_.Restart();
}

void SceneObject::Build(SoundSink* sounds) {
    // The pictures are read ahead on other threads while the rest is built;
    // the steps below use them in their order.
    ScenePictureReading pictures;

    Caps caps;
    if (const Device* device = CurrentDevice()) {
        device->GetDeviceCaps(caps);
    }
    pixelShaderCapable_ = PixelShaderCapable(caps) ? 1 : 0;
    if (SceneFailed) {
        return;
    }
    // The soundfont loads on a worker thread while the rest is built.
    PrepareSceneSounds(sounds);
    dot3Capable_ = Dot3Capable(caps) ? 1 : 0;
    ApplyDefaultDeviceState(defaultMaterial_, defaultLight_);

    if (!CreateHelpPanel(helpPanel_)) {
        SceneFailed = true;
        return;
    }
    font_ = std::make_unique<BitmapFont>(kFontFileName);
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
    if (!LoadShaders()) {
        SceneFailed = true;
        return;
    }
    if (!LoadPlanetTextures()) {
        SceneFailed = true;
        return;
    }
    if (!sunGlow_.Initialise(5.0f) || !explosion_.Initialise(0.1f) ||
        !particleTexture_.LoadFromFile(kParticleFile, kPictureFormat) ||
        !sunTexture_.LoadFromFile(kSunFile, kPictureFormat)) {
        SceneFailed = true;
        return;
    }
    pictures.End(); // the last picture read ahead is in use
    if (!starField_.Initialise(2000, 98.0f, 1.25f, 4000) || !BuildAsteroidField()) {
        SceneFailed = true;
        return;
    }
    codePath_ = pixelShaderCapable_ ? 3 : (dot3Capable_ ? 2 : 1);
    AddMenuItems();
    {
        // Every program the frames can need is built here, counted as shaders.
        const StartupStepScope step(StartupStep::Shaders);
        PrepareEveryDraw();
    }
    const StartupStepScope step(StartupStep::Sound);
    StartSceneSounds(music_, explosionSound_, sounds);
}

bool SceneObject::LoadShaders() {
    const StartupStepScope step(StartupStep::Shaders);
    // Both per-pixel code paths draw with the vertex shader.
    if ((dot3Capable_ || pixelShaderCapable_) &&
        !vertexShader_.LoadShader(kVertexShaderFile, DotThreeDeclaration)) {
        return false;
    }
    return !pixelShaderCapable_ || pixelShader_.LoadShader(kPixelShaderFile);
}

bool SceneObject::BuildAsteroidField() {
    const StartupStepScope step(StartupStep::Models);
    return asteroidField_.Build();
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
    for (int i = 0; i < kPlanetCount; ++i) {
        const PlanetData& data = kPlanetTable[i];
        if (!planets_[i].texture.LoadFromFile(data.colourMap, kPictureFormat)) {
            return false;
        }
        if (data.heightMap != nullptr && !planets_[i].normalMap.LoadNormalMap(
                                             data.heightMap, data.normalStrength, kPictureFormat)) {
            return false;
        }
    }
    return ringTexture_.LoadFromFile(kRingFile, kRingFormat) &&
           moonTexture_.LoadFromFile(kMoonFile, kPictureFormat);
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
