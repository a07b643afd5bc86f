// One frame of the scene: keys, clock, script, the frame's context, every
// draw in its fixed order, the 2D overlay, Present and the benchmark count.
// Two frame times are taken: the animation's in the 2D part (the HUD shows
// it) and the benchmark's from Present to Present.
// Each object is updated right before it is drawn, with the previous frame's
// duration.

#include "platform/Device.h"
#include "platform/PresentClock.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/BenchmarkLog.h"
#include "scene/DemoClock.h"
#include "scene/SceneObject.h"
#include "scene/Screenshot.h"
#include "shell/Globals.h"
#include "sound/SoundCues.h"
#include "ui/Camera.h"

namespace {

constexpr float kMenuStep = 0.02f;

} // namespace

void SceneObject::RenderFrame() {
    if (device_ == nullptr || camera_ == nullptr || assets_.font == nullptr) {
        return;
    }
    Device& device = *device_;
    SceneOptions& options = state_.options;
    if (options.cullFace) {
        SetState(device, RenderState::CullMode, CullMode::CW);
    }
    HandleKeys();
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
    device.BeginScene();

    if (!options.menuOpen) {
        menu_.ApplyHotkeys(state_.frameTime);
        if (!options.menuOpen && !options.demoMode) {
            camera_->UpdateCamera(state_.frameTime, 1);
        }
    }
    HandleDemoJumpKeys(state_.demoClock, benchmarkTimer_);
    state_.outputs = DemoOutputs{};
    AdvanceDemoClock(state_.demoClock, state_.frameTime, options.speed,
                     options.demoMode && (!options.menuOpen || !options.pauseDemo));
    RunSoundCues(state_.demoClock, music_, explosionSound_);
    if (options.demoMode) {
        RunScript();
    }
    const FrameContext frame = MakeFrameContext(device, camera_->ViewMatrix(), state_, false);
    DrawWorld(assets_, effects_, state_, frame);

    assets_.font->Begin2D(frame);
    MeasureFrameTime();
    const bool screenshot = KeyState[Vk::F12] != 0;
    DrawScreenTexts(assets_, state_, camera_->Pose(), frame,
                    !screenshot && (helpHeld_ || KeyState[Vk::Key('H')] != 0));
    assets_.font->End2D();
    if (screenshot) {
        device.EndScene();
        Present(device);
        SaveScreenshot(device);
        return;
    }
    if (options.menuOpen) {
        menu_.RunMenu(frame, kMenuStep);
    }
    device.EndScene();
    Present(device);
    ++BenchmarkFrames;
}

void SceneObject::HandleKeys() {
    SceneOptions& options = state_.options;
    if (KeyState[Vk::F1] != 0) {
        KeyState[Vk::F1] = 0;
        SetMenuOpen(!options.menuOpen);
    }
    if (KeyState[Vk::F9] != 0) {
        BenchmarkArmed = true;
    }
}

void SceneObject::SetMenuOpen(bool open) {
    state_.options.menuOpen = open ? 1 : 0;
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
    RestartDemoClock(state_.demoClock, benchmarkTimer_);
    endRequested_ = false;
}

void SceneObject::MeasureFrameTime() {
    if (fixedFrameTime_ > 0.0f) {
        state_.frameTime = fixedFrameTime_;
    } else {
        state_.frameTime = static_cast<float>(frameTimer_.Elapsed());
    }
    frameTimer_.Restart();
    state_.fpsMeter.Update(state_.frameTime, kFpsPeriod);
}

void SceneObject::Present(Device& device) {
    // Stamped where the frame is handed over, where frame meters stamp it:
    // here, and again by a backend right before its swap or present call.
    StampPresent();
    device.Present();
    presentInterval_ = LastPresentSeconds() - lastPresent_;
    lastPresent_ = LastPresentSeconds();
}

void SceneObject::RunScript() {
    PlanetOrbit orbits[kPlanetCount];
    for (int i = 0; i < kPlanetCount; ++i) {
        orbits[i] = assets_.planets[i].orbit;
    }
    CameraPose pose = camera_->Pose();
    switch (RunDemoScript(state_.demoClock, orbits, state_.options.time, pose, state_.outputs,
                          state_.options.repeatDemo != 0)) {
    case DemoEnd::Running:
        camera_->SetPose(pose);
        break;
    case DemoEnd::Restart:
        state_.demoClock = 0.0f;
        break;
    case DemoEnd::Quit:
        state_.options.demoMode = 0;
        endRequested_ = true;
        break;
    }
}
