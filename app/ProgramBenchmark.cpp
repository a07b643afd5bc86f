#include "app/ProgramBenchmark.h"

#include <optional>
#include <string>

#include "app/SceneHost.h"
#include "benchmark/BenchmarkPlan.h"
#include "benchmark/ResultsFolder.h"
#include "files/FileLocations.h"
#include "platform/DeviceRules.h"
#include "platform/StartupClock.h"
#include "platform/gl/GlDeviceFactory.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/SceneObject.h"
#include "shell/CommandLine.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/MainLoop.h"

namespace {

// What the scene hooks share with the series in hand: plain function
// pointers, so the state lives here for the one series at a time.
struct ActiveSeries {
    RunSeries* series = nullptr;
    int wantedPath = 0; // 0: whatever the device offers
    float speed = 1.0f;
    SceneObject* scene = nullptr; // the scene measured; null until its first frame
    bool skipped = false;         // the device does not offer the wanted path
    bool finished = false;
};
ActiveSeries* gActive = nullptr;

const SceneHooks kProgramHooks = ProgramSceneHooks();

void Finish(SceneObject& scene) {
    ActiveSeries& a = *gActive;
    const RunSettings settings{ProjectionSize.width,
                               ProjectionSize.height,
                               scene.CodePathInUse(),
                               a.speed,
                               StartupSettings.fullscreen,
                               "orvanta",
                               ProgramVersion()};
    a.series->Finish(scene, settings, LastStartupTimes());
    a.finished = true;
}

// One frame of the program's loop while a benchmark runs.
void BenchmarkFrame() {
    SceneObject* scene = LiveScene();
    ActiveSeries& a = *gActive;
    if (scene == nullptr || a.finished) {
        kProgramHooks.renderFrame();
        return;
    }
    if (a.scene == nullptr) {
        if (a.wantedPath != 0 && scene->CodePathInUse() != a.wantedPath) {
            a.skipped = true;
            KeyState[Vk::Escape] = 1;
            return;
        }
        a.scene = scene;
        scene->Options().speed = a.speed;
        a.series->Start(*scene);
    }
    if (scene != a.scene) {
        KeyState[Vk::Escape] = 1; // rebuilt by F4: the demo starts over
    } else {
        scene->RenderFrame();
        if (!a.series->AfterFrame(*scene)) {
            KeyState[Vk::Escape] = 1; // the last run done, or one cut short
        }
    }
    if (KeyState[Vk::Escape] != 0) {
        Finish(*scene);
    }
}

SceneHooks BenchmarkHooks() {
    SceneHooks hooks = kProgramHooks;
    hooks.renderFrame = &BenchmarkFrame;
    return hooks;
}

} // namespace

int RunProgramBenchmark(const ProgramOptions& options) {
    InstallSceneHooks(BenchmarkHooks());
    SetPresentImmediately(true); // full screen too: the rate is not capped at the refresh rate
    StartupOverrides startup = options.startup;
    const BenchmarkPlan plan{"orvanta",
                             options.resultsDir.empty()
                                 ? OutputFilePath(DefaultResultsDir().c_str())
                                 : options.resultsDir,
                             0,
                             options.allPaths,
                             options.speed,
                             options.runs};
    // Each code path through the program's own main loop.
    return RunBenchmark(plan, [&](int path, RunSeries& series) -> std::optional<int> {
        // Path 0 keeps what --codepath set.
        const Caps caps = CodePathCaps(path != 0 ? path : 3);
        if (path != 0) {
            SetDeviceCapsOverride(&caps);
        }
        ActiveSeries active;
        active.series = &series;
        active.wantedPath = path;
        active.speed = options.speed;
        gActive = &active;
        const int loopExit = RunOrvanta(startup);
        gActive = nullptr;
        if (path != 0) {
            SetDeviceCapsOverride(nullptr);
        }
        // Asked once: the later paths keep the answer.
        startup.fullscreen = StartupSettings.fullscreen;
        if (active.skipped) {
            return std::nullopt;
        }
        return loopExit;
    });
}
