#include "app/ProgramBenchmark.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/SceneHost.h"
#include "benchmark/BenchmarkPlan.h"
#include "benchmark/ResultsFolder.h"
#include "files/FileLocations.h"
#include "platform/StartupClock.h"
#include "platform/StopSignal.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/SceneObject.h"
#include "shell/CommandLine.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/MainLoop.h"

namespace {

// The program's host while a series runs: the frames of the program's own
// loop, measured, and the loop ended when the series is over.
class BenchmarkHost : public LoopHost {
  public:
    BenchmarkHost(ProgramHost& program, RunSeries& series, float speed, const StopSignal& stop)
        : program_(program), series_(series), speed_(speed), stop_(stop) {}

    // The device does not offer the wanted path.
    bool Skipped() const { return skipped_; }

    void Prepare() override { program_.Prepare(); }
    bool Create() override { return program_.Create(); }
    void Destroy() override;
    bool Exists() const override { return program_.Exists(); }
    void SaveOnDisplayLoss() override { program_.SaveOnDisplayLoss(); }
    bool RenderFrame() override;

  private:
    void Finish(SceneObject& scene);

    ProgramHost& program_;
    RunSeries& series_;
    float speed_;
    const StopSignal& stop_;
    SceneObject* measured_ = nullptr; // null until its first frame
    bool skipped_ = false;
    bool finished_ = false;
};

void BenchmarkHost::Finish(SceneObject& scene) {
    const RunSettings settings{ProjectionSize.width,
                               ProjectionSize.height,
                               scene.CodePathInUse(),
                               speed_,
                               StartupSettings.fullscreen,
                               "orvanta",
                               ProgramVersion()};
    series_.Finish(scene, settings, LastStartupTimes());
    finished_ = true;
}

void BenchmarkHost::Destroy() {
    // Whatever ends the loop (Esc, F4, the window closed): the series lets go
    // of its GPU timer before the scene's device goes.
    if (measured_ != nullptr && !finished_ && program_.Scene() == measured_) {
        Finish(*measured_);
    }
    program_.Destroy();
}

bool BenchmarkHost::RenderFrame() {
    if (finished_) {
        return false; // the series is over (or was cut by an F4 switch): the loop ends
    }
    SceneObject* scene = program_.Scene();
    if (scene == nullptr) {
        return program_.RenderFrame();
    }
    if (measured_ == nullptr) {
        if (stop_.Requested()) {
            return false; // stopped while the scene was built: no warm-up
        }
        scene->Options().speed = speed_;
        if (!series_.Start(*scene)) {
            skipped_ = true;
            return false;
        }
        measured_ = scene;
    }
    // A scene rebuilt by F4 starts the demo over: the run is over.
    bool goesOn = false;
    if (scene == measured_) {
        scene->RenderFrame();
        // The last run done, one cut short, the user's Esc or a signal.
        goesOn = series_.AfterFrame(*scene) && KeyState[Vk::Escape] == 0 && !stop_.Requested();
    }
    if (!goesOn) {
        Finish(*scene);
    }
    return goesOn;
}

} // namespace

int RunProgramBenchmark(const ProgramOptions& options, ProgramHost& program) {
    SetPresentImmediately(true); // full screen too: the rate is not capped at the refresh rate
    StartupOverrides startup = options.startup;
    // Before the display: a signal only asks the benchmark to stop.
    const StopSignal stop;
    BenchmarkPlan plan{"orvanta",
                       ResultsDirOrDefault(options.resultsDir),
                       0,
                       options.allPaths,
                       options.speed,
                       options.runs,
                       options.api,
                       options.allApis,
                       options.gpu};
    plan.stopRequested = [&stop] { return stop.Requested(); };
    // Each API and code path through the program's own main loop.
    const int exitCode =
        RunBenchmark(plan, [&](GraphicsApi api, int path, RunSeries& series) -> std::optional<int> {
            // Path 0: the paths --codepath offers, measured in the one the run starts in.
            BenchmarkHost host(program, series, options.speed, stop);
            DeviceChoice device = ChosenDevice(options, path != 0 ? path : options.codePath);
            device.api = api;
            const int loopExit = RunOrvanta(host, startup, device);
            // Asked once: the later runs keep the answer.
            startup.fullscreen = StartupSettings.fullscreen;
            if (host.Skipped()) {
                return std::nullopt;
            }
            return loopExit;
        });
    if (stop.Requested()) {
        std::fprintf(stderr, "orvanta: stopped by a signal: no results written\n");
        return 1;
    }
    return exitCode;
}
