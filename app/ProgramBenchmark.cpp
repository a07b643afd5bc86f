#include "app/ProgramBenchmark.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneHost.h"
#include "benchmark/BenchmarkRun.h"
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

// What the scene hooks share with the run in hand: plain function pointers,
// so the state lives here for the one run at a time.
struct ActiveRun {
    BenchmarkRun* run = nullptr;
    int wantedPath = 0; // 0: whatever the device offers
    float speed = 1.0f;
    SceneObject* scene = nullptr; // the scene measured; null until its first frame
    bool skipped = false;         // the device does not offer the wanted path
    std::optional<BenchmarkResult> result;
    bool whole = false;
    std::vector<std::string> pictures;
};
ActiveRun* gActive = nullptr;

const SceneHooks kProgramHooks = ProgramSceneHooks();

void Finish(SceneObject& scene) {
    ActiveRun& a = *gActive;
    a.whole = a.run->Whole(scene);
    const RunSettings settings{ProjectionSize.width,
                               ProjectionSize.height,
                               scene.CodePathInUse(),
                               a.speed,
                               StartupSettings.fullscreen,
                               "orvanta",
                               ProgramVersion()};
    a.result = a.run->Finish(scene, settings, LastStartupTimes());
    if (a.whole) {
        a.pictures = SegmentPictures(scene, a.run->Segments());
    }
}

// One frame of the program's loop while a benchmark runs.
void BenchmarkFrame() {
    SceneObject* scene = LiveScene();
    ActiveRun& a = *gActive;
    if (scene == nullptr || a.result) {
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
        a.run->Start(*scene);
    }
    if (scene != a.scene) {
        KeyState[Vk::Escape] = 1; // rebuilt by F4: the demo starts over
    } else {
        scene->RenderFrame();
        if (!a.run->AfterFrame(*scene)) {
            KeyState[Vk::Escape] = 1; // more frames than the log holds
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

// One run through the program's own main loop. Returns nothing when the
// device does not offer `wantedPath`, otherwise the exit code.
std::optional<int> RunOnce(StartupOverrides& startup, int wantedPath, float speed,
                           const std::string& dir, std::vector<BenchmarkResult>& results,
                           bool& cutShort) {
    BenchmarkRun run(speed, stderr);
    ActiveRun active;
    active.run = &run;
    active.wantedPath = wantedPath;
    active.speed = speed;
    gActive = &active;
    const int loopExit = RunOrvanta(startup);
    gActive = nullptr;
    // Asked once: the later runs keep the answer.
    startup.fullscreen = StartupSettings.fullscreen;
    if (active.skipped) {
        return std::nullopt;
    }
    cutShort = !active.result || !active.whole;
    if (!active.result) {
        return loopExit != 0 ? loopExit : 1;
    }
    if (!active.whole) {
        std::fprintf(stderr, "orvanta: the demo did not run to its end by itself: no results "
                             "written\n");
        return 1;
    }
    const int published = PublishRun("orvanta", dir, *active.result, active.pictures);
    if (published != 0) {
        return published;
    }
    results.push_back(std::move(*active.result));
    return loopExit;
}

} // namespace

int RunProgramBenchmark(const ProgramOptions& options) {
    const std::string dir = options.resultsDir.empty() ? OutputFilePath(DefaultResultsDir().c_str())
                                                       : options.resultsDir;
    InstallSceneHooks(BenchmarkHooks());
    SetPresentImmediately(true); // full screen too: the rate is not capped at the refresh rate
    StartupOverrides startup = options.startup;
    std::vector<BenchmarkResult> results;
    bool cutShort = false;
    if (!options.allPaths) {
        return RunOnce(startup, 0, options.speed, dir, results, cutShort).value_or(1);
    }
    int exitCode = 0;
    for (int path = 1; path <= 3 && !cutShort; ++path) {
        const Caps caps = CodePathCaps(path);
        SetDeviceCapsOverride(&caps);
        const std::optional<int> code =
            RunOnce(startup, path, options.speed, dir + "/codepath-" + std::to_string(path),
                    results, cutShort);
        SetDeviceCapsOverride(nullptr);
        exitCode = std::max(exitCode, code.value_or(0));
    }
    if (results.empty()) {
        return std::max(exitCode, 1);
    }
    return std::max(exitCode, PublishPaths("orvanta", dir, results));
}
