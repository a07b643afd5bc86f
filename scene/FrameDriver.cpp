// One frame of the scene: keys, clock, script, every draw in its fixed order,
// the 2D overlay, Present and the benchmark count. Each object is updated
// right before it is drawn, with the previous frame's duration.

#include <algorithm>
#include <cmath>

#include "platform/Device.h"
#include "platform/RenderPresets.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/BenchmarkLog.h"
#include "scene/DemoClock.h"
#include "scene/SceneObject.h"
#include "scene/Screenshot.h"
#include "shell/Globals.h"
#include "solar/PlanetDrawing.h"
#include "sound/SoundCues.h"
#include "ui/BitmapFont.h"
#include "ui/Camera.h"

namespace {

constexpr float kMenuStep = 0.02f;
constexpr std::uint32_t kAsteroidAmbient = 0xFF666666;
constexpr std::uint32_t kEffectFvf = Fvf::ColoredTexturedVertex;

} // namespace

void SceneObject::RenderFrame() {
    Device* device = CurrentDevice();
    if (device == nullptr || camera_ == nullptr || font_ == nullptr) {
        return;
    }
    if (options_.cullFace) {
        SetState(*device, RenderState::CullMode, CullMode::CW);
    }
    if (KeyState[Vk::F1] != 0) {
        KeyState[Vk::F1] = 0;
        SetMenuOpen(!options_.menuOpen);
    }
    if (KeyState[Vk::F9] != 0) {
        BenchmarkArmed = true;
    }
    device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
    device->BeginScene();

    if (!options_.menuOpen) {
        menu_.ApplyHotkeys(frameTime_);
        if (!options_.menuOpen && !options_.demoMode) {
            camera_->UpdateCamera(frameTime_, 1);
        }
    }
    HandleDemoJumpKeys(demoClock_, benchmarkTimer_);
    outputs_ = DemoOutputs{};
    AdvanceDemoClock(demoClock_, frameTime_, options_.speed,
                     options_.demoMode && (!options_.menuOpen || !options_.pauseDemo));
    RunSoundCues(demoClock_, music_, explosionSound_);
    if (options_.demoMode) {
        RunScript();
    }
    DrawWorld();

    font_->Begin2D();
    MeasureFrameTime();
    const bool screenshot = KeyState[Vk::F12] != 0;
    DrawTexts(!screenshot && (helpHeld_ || KeyState[Vk::Key('H')] != 0));
    font_->End2D();
    if (screenshot) {
        device->EndScene();
        device->Present();
        SaveScreenshot();
        return;
    }
    if (options_.menuOpen) {
        menu_.RunMenu(kMenuStep);
    }
    device->EndScene();
    device->Present();
    BenchmarkFrames += 1.0f;
}

void SceneObject::SetMenuOpen(bool open) {
    options_.menuOpen = open ? 1 : 0;
    if (open) {
        camera_->ReleaseMouse();
    } else {
        camera_->CaptureMouse();
    }
}

void SceneObject::OpenMenu() {
    if (camera_ != nullptr) {
        SetMenuOpen(true);
    }
}

void SceneObject::RestartDemo() {
    RestartDemoClock(demoClock_, benchmarkTimer_);
    endRequested_ = false;
}

void SceneObject::DrawWorld() {
    Device& device = *CurrentDevice();
    camera_->ApplyCamera();
    SetState(device, RenderState::FillMode, options_.lines ? FillMode::Wireframe : FillMode::Solid);

    SolarDrawing solar{planets_,
                       moonMesh_,
                       moonTexture_,
                       ringMesh_,
                       ringTexture_,
                       frustum_,
                       defaultLight_,
                       codePath_,
                       vertexShader_.Handle(),
                       pixelShader_.Handle(),
                       options_.time};
    DrawPlanets(solar);

    camera_->ApplyCamera();
    const Matrix4 camera = camera_->ViewMatrix();
    if (outputs_.asteroidInFlight) {
        DrawAsteroid(camera);
    }
    camera_->ApplyCamera();
    DrawStars(camera);

    const Vector3 axis = -camera_->Pose().direction;
    DrawSunGlow(axis, camera);
    DrawSaturnRings(solar, camera);
    if (outputs_.explosionActive) {
        DrawExplosion(axis, camera);
    }
    SetState(device, RenderState::FillMode, FillMode::Solid);
}

void SceneObject::MeasureFrameTime() {
    if (fixedFrameTime_ > 0.0f) {
        frameTime_ = fixedFrameTime_;
    } else {
        frameTime_ = static_cast<float>(frameTimer_.Elapsed());
    }
    frameTimer_.Restart();
    fpsMeter_.Update(frameTime_, kFpsPeriod);
}

void SceneObject::DrawTexts(bool help) {
    DrawOverlay();
    if (help) {
        DrawHelpScreen(*font_, helpPanel_.get());
    }
}

void SceneObject::RunScript() {
    PlanetOrbit orbits[kPlanetCount];
    for (int i = 0; i < kPlanetCount; ++i) {
        orbits[i] = planets_[i].orbit;
    }
    CameraPose pose = camera_->Pose();
    switch (RunDemoScript(demoClock_, orbits, options_.time, pose, outputs_,
                          options_.repeatDemo != 0)) {
    case DemoEnd::Running:
        camera_->SetPose(pose);
        break;
    case DemoEnd::Restart:
        demoClock_ = 0.0f;
        break;
    case DemoEnd::Quit:
        options_.demoMode = 0;
        endRequested_ = true;
        break;
    }
}

void SceneObject::DrawAsteroid(const Matrix4& camera) {
    Device& device = *CurrentDevice();
    // The Sun is a point light at the origin, seen from the camera.
    TransformPoint(defaultLight_.position, camera, {});
    defaultLight_.type = LightType::Point;
    defaultLight_.diffuse.r = defaultLight_.diffuse.g = defaultLight_.diffuse.b = 0.75f;
    device.SetLight(0, defaultLight_);
    device.LightEnable(0, true);
    StateScope states(device);
    states.Set(RenderState::NormalizeNormals, true);
    states.Set(RenderState::Ambient, kAsteroidAmbient);
    states.Set(RenderState::Lighting, true);
    asteroidField_.Draw(demoClock_, outputs_.asteroidPosition);
}

void SceneObject::DrawStars(const Matrix4& camera) {
    Device& device = *CurrentDevice();
    // The stars turn with the camera but never come closer.
    Matrix4 rotation = camera;
    rotation(3, 0) = rotation(3, 1) = rotation(3, 2) = 0.0f;
    device.SetTransform(TransformState::World, rotation);
    particleTexture_.BindTexture(0);
    starField_.Draw(kEffectFvf);
    device.SetTransform(TransformState::World, camera);
}

float SceneObject::MagnifiedParticleSize(const Matrix4& camera, const Vector3& centre) const {
    Device& device = *CurrentDevice();
    Matrix4 projection;
    DisplayMode viewport;
    SurfaceDesc texture;
    if (Failed(device.GetTransform(TransformState::Projection, projection)) ||
        Failed(device.GetDisplayMode(viewport)) || particleTexture_.Get() == nullptr ||
        Failed(particleTexture_.Get()->GetLevelDesc(0, texture))) {
        return ParticleEmitter::kNeverMagnified;
    }
    return MagnifiedHalfSize(camera, projection, viewport.width, viewport.height, centre,
                             std::max(texture.width, texture.height));
}

void SceneObject::DrawSunGlow(const Vector3& axis, const Matrix4& camera) {
    Device& device = *CurrentDevice();
    frustum_.Update();
    if (!frustum_.SphereVisible({}, sunGlow_.Radius())) {
        return;
    }
    const CameraPose& pose = camera_->Pose();
    const float magnifiedSize = MagnifiedParticleSize(camera, {});
    if (EffectsRun()) {
        sunGlow_.BuildFan({}, axis, pose.right, demoClock_);
        sunGlow_.Update(frameTime_ * options_.speed);
        sunGlow_.BuildBillboards({}, axis, pose.right, pose.up, magnifiedSize);
    }
    StateScope states(device);
    states.Set(preset::kAdditiveBlend);
    states.SetStage(0, preset::kModulateTexture);
    sunTexture_.BindTexture(0);
    sunGlow_.DrawFan(kEffectFvf);
    states.Set(RenderState::ZWriteEnable, false);
    states.Set(RenderState::ZBias, 1u);
    particleTexture_.BindTexture(0);
    sunGlow_.DrawBillboards(kEffectFvf, magnifiedSize);
}

void SceneObject::DrawExplosion(const Vector3& axis, const Matrix4& camera) {
    Device& device = *CurrentDevice();
    const CameraPose& pose = camera_->Pose();
    const float magnifiedSize = MagnifiedParticleSize(camera, outputs_.explosionPoint);
    if (EffectsRun()) {
        explosion_.BuildFan(outputs_.explosionPoint, axis, pose.right, outputs_.explosionAge);
        explosion_.Update(frameTime_ * options_.speed);
        explosion_.BuildBillboards(outputs_.explosionPoint, axis, pose.right, pose.up,
                                   magnifiedSize);
    }
    StateScope states(device);
    states.Set(RenderState::ZWriteEnable, false);
    states.Set(preset::kAdditiveBlend);
    states.SetStage(0, preset::kModulateTexture);
    sunTexture_.BindTexture(0);
    explosion_.DrawFan(kEffectFvf);
    particleTexture_.BindTexture(0);
    explosion_.DrawBillboards(kEffectFvf, magnifiedSize);
}

void SceneObject::DrawOverlay() {
    const CameraPose& pose = camera_->Pose();
    OverlayInputs inputs;
    inputs.printFps = options_.printFps;
    inputs.printVariable = options_.printVariable;
    inputs.planetNames = options_.planetNames;
    inputs.demoMode = options_.demoMode;
    inputs.codePath = codePath_;
    inputs.demoTime = demoClock_;
    inputs.fpsRate = fpsMeter_.rate;
    inputs.planetToured = outputs_.touredPlanet;
    inputs.touredPlanet = outputs_.touredIndex;
    inputs.cameraPosition = pose.position;
    inputs.cameraRight = pose.right;
    inputs.cameraUp = pose.up;
    inputs.cameraDirection = pose.direction;
    DrawOverlayTexts(*font_, inputs, fpsText_);
}
