// The scene's construction: every step in its fixed order, each returning
// false on failure after showing its own message. The first failure ends the
// construction and sets SceneFailed, here and nowhere else.

#include "scene/SceneObject.h"

#include "platform/PresentClock.h"
#include "platform/StartupClock.h"
#include "scene/BenchmarkLog.h"
#include "scene/ScenePictures.h"
#include "shell/DeviceDefaults.h"
#include "shell/Globals.h"
#include "sound/SceneSounds.h"
#include "ui/Camera.h"

SceneObject::SceneObject(SoundSink* sounds) : device_(CurrentDevice()) {
    if (!Build(sounds)) {
        SceneFailed = true;
    }
    // Construction ends here on success and on failure alike: the timers and
    // the clock start fresh either way, and the benchmark counts this scene's
    // frames only.
    state_.options.menuOpen = 0;
    RestartBenchmark(benchmarkTimer_);
    state_.demoClock = 0.0f;
    frameTimer_.Restart();
    lastPresent_ = PresentClockSeconds();
}

bool SceneObject::Build(SoundSink* sounds) {
    // The pictures are read ahead on other threads while the rest is built;
    // the steps below use them in their order.
    ScenePictureReading pictures;

    Caps caps;
    if (device_ != nullptr) {
        device_->GetDeviceCaps(caps);
    }
    assets_.offered = OfferedCodePaths(caps);
    if (SceneFailed || device_ == nullptr) {
        return false;
    }
    // The soundfont loads on a worker thread while the rest is built.
    PrepareSceneSounds(sounds);
    Material material; // set on the device once; nothing changes it later
    ApplyDefaultDeviceState(material, state_.light);

    if (!LoadFont(assets_)) {
        return false;
    }
    camera_ = std::make_unique<Camera>();
    if (!LoadMeshes(assets_) || !LoadShaders(assets_) || !LoadPlanetTextures(assets_) ||
        !effects_.sunGlow.Initialise(5.0f) || !effects_.explosion.Initialise(0.1f) ||
        !LoadEffectTextures(assets_)) {
        return false;
    }
    pictures.End(); // the last picture read ahead is in use
    if (!LoadStarsAndAsteroids(assets_)) {
        return false;
    }
    state_.codePath = BestCodePath(assets_.offered);
    menu_.AttachFont(assets_.font.get());
    AddSceneMenuItems(menu_, state_.options, state_.codePath, assets_.offered);
    {
        // Every program the frames can need is built here, counted as shaders.
        const StartupStepScope step(StartupStep::Shaders);
        PrepareEveryDraw();
    }
    const StartupStepScope step(StartupStep::Sound);
    StartSceneSounds(music_, explosionSound_, sounds);
    return true;
}

SceneObject::~SceneObject() {
    AppendBenchmarkLineIfArmed();
    assets_.font.reset();
    camera_.reset();
    assets_.helpPanel.reset();
    // The rest goes in reverse declaration order: sounds, effects, assets
    // (shaders, Moon, rings, effect buffers, planets), menu.
}

void SceneObject::AppendBenchmarkLineIfArmed() const {
    if (BenchmarkArmed) {
        WriteBenchmarkLine(benchmarkTimer_, state_.options.speed);
    }
}

const CameraPose& SceneObject::Pose() const {
    static const CameraPose kNone{};
    return camera_ != nullptr ? camera_->Pose() : kNone;
}
