#pragma once

// The one object that owns the whole demo. It holds what is loaded
// (SceneAssets, read-only after construction), what changes from frame to
// frame (SceneFrameState, the particle effects, the camera, the timers, the
// sounds) and the menu bound to the frame state's options; the draw code
// (scene/SceneDrawing.h) takes these and the frame's context. Construction
// loads everything in a fixed order and stops at the first failure
// (SceneFailed); destruction appends the benchmark line when armed and
// releases in reverse order.

#include <memory>

#include "platform/Device.h"
#include "scene/SceneAssets.h"
#include "scene/SceneDrawing.h"
#include "scene/SceneFrameState.h"
#include "shell/FrameTimer.h"
#include "sound/SoundSegment.h"
#include "ui/OptionMenu.h"

class Camera;

class SceneObject {
  public:
    // `sounds`: where the scene's sounds go (the video's soundtrack); null
    // for the audio output.
    explicit SceneObject(SoundSink* sounds = nullptr);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    void RenderFrame();

    // Commands of whoever drives the scene (the benchmark, the tools), in
    // place of the keys a person would press.
    // Starts the demo over with the benchmark log's count and timer, as P
    // does, and withdraws a request to stop.
    void RestartDemo();
    // Opens the menu, as F1 does while it is closed.
    void OpenMenu();
    // Shows the help screen in every frame while held, as holding H does.
    void HoldHelpScreen(bool held) { helpHeld_ = held; }
    // Set when the demo reached its end without repeat: the scene asks whoever
    // drives it to stop (the program ends, as with Esc).
    bool EndRequested() const { return endRequested_; }

    // When F9 armed the benchmark: appends its line to the log. The destructor
    // calls it; so does a lost display, which ends the process without
    // destructors.
    void AppendBenchmarkLineIfArmed() const;

    // For the tools and tests that drive the scene without a person.
    SceneOptions& Options() { return state_.options; }
    OptionMenu& Menu() { return menu_; }
    float DemoClock() const { return state_.demoClock; }
    void SetDemoClock(float seconds) { state_.demoClock = seconds; }
    int CodePathInUse() const { return state_.codePath; }
    void SetCodePath(int codePath) { state_.codePath = codePath; }
    // A fixed frame time replaces the measured one (0 or less: measure again).
    void SetFixedFrameTime(float seconds) { fixedFrameTime_ = seconds; }
    float FixedFrameTime() const { return fixedFrameTime_; }
    float FrameTime() const { return state_.frameTime; }
    // Seconds from the previous frame's Present to this frame's: the frame
    // time a benchmark reports (FrameTime is the one the animation uses).
    double PresentInterval() const { return presentInterval_; }
    const DemoOutputs& Outputs() const { return state_.outputs; }
    const CameraPose& Pose() const;
    float FpsRate() const { return state_.fpsMeter.rate; }

  private:
    // The construction steps in their order; false at the first failure.
    bool Build(SoundSink* sounds);
    void SetMenuOpen(bool open);
    void PrepareEveryDraw();
    void PrepareFrame(SceneFrameState& state, const FrameContext& frame, bool screen);

    void HandleKeys();
    void RunScript();
    void MeasureFrameTime();
    void Present(Device& device);

    Device* device_ = nullptr; // the device everything was built on
    OptionMenu menu_;
    SceneAssets assets_;
    SceneFrameState state_;
    SceneEffects effects_;
    SoundSegment music_;
    SoundSegment explosionSound_;
    std::unique_ptr<Camera> camera_;
    FrameTimer frameTimer_;
    FrameTimer benchmarkTimer_;
    double lastPresent_ = 0.0; // PresentClock seconds of the last frame's Present
    double presentInterval_ = 0.0;
    float fixedFrameTime_ = 0.0f;
    bool helpHeld_ = false;
    bool endRequested_ = false;
};
