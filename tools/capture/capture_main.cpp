// orvanta-capture: builds the real scene (same library and data as the
// program) on an offscreen OpenGL context (or Vulkan device, --api vulkan)
// and renders frames without a window: pictures at chosen demo times, a
// whole fixed-step play with its state as JSON lines, or a real-time benchmark.

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CaptureOptions.h"
#include "CaptureScene.h"
#include "FrameWriter.h"
#include "SettleAt.h"
#include "Validate.h"
#include "VideoExport.h"
#include "app/SceneHost.h"
#include "benchmark/BenchmarkPlan.h"
#include "benchmark/CompareJson.h"
#include "benchmark/CompareTable.h"
#include "benchmark/CompareVerdict.h"
#include "benchmark/ReportHtml.h"
#include "benchmark/ResultsFolder.h"
#include "files/DataDirectorySearch.h"
#include "files/FileLocations.h"
#include "platform/StartupClock.h"
#include "platform/StopSignal.h"
#include "scene/BenchmarkLog.h"
#include "scene/SceneObject.h"
#include "shell/CommandLine.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/GraphicsApi.h"
#include "shell/Session.h"

namespace {

void PrintVector(const char* name, const Vector3& v, bool comma = true) {
    std::printf("\"%s\":[%.6g,%.6g,%.6g]%s", name, v.x, v.y, v.z, comma ? "," : "");
}

void PrintState(SceneObject& scene) {
    const DemoOutputs& out = scene.Outputs();
    const CameraPose& pose = scene.Pose();
    std::printf("{\"demoTime\":%.6g,\"orbitTime\":%.6g,\"camera\":{", scene.DemoClock(),
                scene.Options().time);
    PrintVector("position", pose.position);
    PrintVector("direction", pose.direction);
    PrintVector("up", pose.up);
    PrintVector("right", pose.right, false);
    std::printf("},\"touredPlanet\":");
    if (out.touredPlanet) {
        std::printf("%d", out.touredIndex);
    } else {
        std::printf("null");
    }
    std::printf(",\"asteroid\":{\"inFlight\":%s,", out.asteroidInFlight ? "true" : "false");
    PrintVector("position", out.asteroidPosition, false);
    std::printf("},\"explosion\":{\"active\":%s,\"age\":%.6g,",
                out.explosionActive ? "true" : "false", out.explosionAge);
    PrintVector("point", out.explosionPoint, false);
    std::printf("}}\n");
}

std::string TimeName(float t) {
    char name[64];
    std::snprintf(name, sizeof(name), "%g", static_cast<double>(t));
    return name;
}

bool SaveFrame(const std::string& stem) {
    CapturedFrame frame;
    if (!CaptureFrontBuffer(frame)) {
        std::fprintf(stderr, "orvanta-capture: the frame could not be read back\n");
        return false;
    }
    const std::string path = OutputFilePath(stem.c_str()) + ".png";
    if (!WritePng(path, frame)) {
        std::fprintf(stderr, "orvanta-capture: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// After a stop signal each way of rendering ends after the frame in hand, and
// through its Session like a finished run: an armed benchmark still appends
// its line.
void Frame(SceneObject& scene, const CaptureOptions& o) {
    scene.RenderFrame();
    if (o.state) {
        PrintState(scene);
    }
}

int CaptureAtTimes(SceneObject& scene, const CaptureOptions& o, const StopSignal& stop) {
    const float step = o.step > 0.0f ? o.step : 1.0f / 60.0f;
    for (float t : o.times) {
        SettleAt(scene, t, o.settleFrames, step, [&] { Frame(scene, o); });
        if (stop.Requested()) {
            return 1;
        }
        if (!SaveFrame("frame-" + TimeName(t))) {
            return 1;
        }
        std::fprintf(stderr, "orvanta-capture: wrote %s.png\n",
                     OutputFilePath(("frame-" + TimeName(t)).c_str()).c_str());
    }
    return 0;
}

int Play(SceneObject& scene, const CaptureOptions& o, const StopSignal& stop) {
    scene.SetFixedFrameTime(o.step);
    long frames = 0;
    while (!scene.EndRequested()) {
        Frame(scene, o);
        ++frames;
        if (o.every > 0 && frames % o.every == 0) {
            char stem[32];
            std::snprintf(stem, sizeof(stem), "play-%06ld", frames);
            if (!SaveFrame(stem)) {
                return 1;
            }
        }
        if (stop.Requested() || (scene.Options().demoMode == 0 && !scene.EndRequested() &&
                                 scene.DemoClock() > 200.0f)) {
            break;
        }
    }
    std::fprintf(stderr, "orvanta-capture: played %ld frames\n", frames);
    return 0;
}

// The benchmark: on each API and code path (each run of them, when several
// take turns) a scene of its own, with the device offering paths up to it.
// --all-paths skips a path the device cannot run; a single path measures the
// path the run starts in, which its results name.
int Benchmark(CaptureScene& c, const CaptureOptions& o, const StopSignal& stop) {
    BenchmarkPlan plan{"orvanta-capture",
                       ResultsDirOrDefault(o.resultsDir),
                       o.codePath,
                       o.allPaths,
                       o.speed,
                       o.runs,
                       o.api,
                       o.allApis,
                       o.gpu};
    plan.stopRequested = [&stop] { return stop.Requested(); };
    return RunBenchmark(
        plan, [&](GraphicsApi api, int codePath, RunSeries& series) -> std::optional<int> {
            SceneObject* scene = OpenScene(c, o, api, codePath);
            if (scene == nullptr) {
                return 1;
            }
            const StartupTimes startup = LastStartupTimes();
            if (!series.Start(*scene)) {
                CloseScene(c);
                return std::nullopt;
            }
            do {
                Frame(*scene, o);
            } while (series.AfterFrame(*scene) && !stop.Requested());
            const RunSettings settings{o.width, o.height,          scene->CodePathInUse(), o.speed,
                                       false,   "orvanta-capture", ProgramVersion()};
            series.Finish(*scene, settings, startup);
            CloseScene(c);
            return 0;
        });
}

// --fail-if: 1 when a later result's whole run has the named verdict.
int FailIfExitCode(const std::string& named, const std::vector<BenchmarkResult>& results,
                   const std::vector<std::string>& files) {
    const std::optional<std::size_t> found = FirstResultThatIs(named, results);
    if (!found) {
        std::fprintf(stderr, "orvanta-capture: no result is %s than %s beyond the noise\n",
                     named == "different" ? "faster or slower" : named.c_str(),
                     files.front().c_str());
        return 0;
    }
    std::fprintf(stderr, "orvanta-capture: %s is %s than %s beyond the noise (--fail-if %s)\n",
                 files[*found].c_str(),
                 VerdictText(CompareRuns(RunFps(results.front()), RunFps(results[*found])).verdict),
                 files.front().c_str(), named.c_str());
    return 1;
}

// Reads the results, prints the table against the first and writes the
// report of them all and compare.json.
int Compare(const CaptureOptions& o) {
    std::vector<BenchmarkResult> results;
    try {
        for (const std::string& path : o.compare) {
            results.push_back(ReadResultFile(path));
        }
    } catch (const ResultError& e) {
        std::fprintf(stderr, "orvanta-capture: %s\n", e.what());
        return 2;
    }
    std::vector<ReportRun> runs = ReportRuns(results);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].label = o.compare[i] + " (" + runs[i].label + ")";
    }
    std::fputs(CompareTable(runs).c_str(), stdout);
    const std::string dir = ResultsDirOrDefault(o.resultsDir, "orvanta-compare");
    const std::string error = WriteResultsFolder(
        dir, {{"report.html", ReportHtml("Orvanta benchmark comparison", runs, {})},
              {"compare.json", JsonText(CompareJson(runs, o.compare), 2) + "\n"}});
    if (!error.empty()) {
        std::fprintf(stderr, "orvanta-capture: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "orvanta-capture: wrote %s/report.html\n", dir.c_str());
    return o.failIf.empty() ? 0 : FailIfExitCode(o.failIf, results, o.compare);
}

} // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    CaptureOptions options;
    if (const std::optional<int> exitCode = ParseCaptureOptions(argc, argv, options)) {
        return *exitCode;
    }
    // Offscreen, without a window: also the OpenGL renderer --list-gpus names.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (options.listGpus) {
        const int exitCode = PrintGpuList();
        SDL_Quit();
        return exitCode;
    }
    SetOutputDirectory(options.outDir);
    if (!options.compare.empty()) {
        return Compare(options);
    }
    UseFoundDataDirectory();
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    if (!ReportGraphicsApiAvailable("orvanta-capture", options.api, options.gpu, options.allApis,
                                    options.gpuChosen)) {
        return 1;
    }

    // Before any file is begun: from here on a signal only asks the run to stop.
    StopSignal stop;
    // The video file before the scene: the scene's sounds then reach the
    // video's soundtrack instead of a device.
    std::optional<VideoExport> video;
    if (!options.videoFile.empty() && !video.emplace(options, stop).Prepare()) {
        return 1;
    }
    // The scene's sounds go to the video's soundtrack, or to the audio output.
    ProgramHost host(video ? video->Sounds() : nullptr);
    // Ends scene, device, window, video and audio in that order on every way out.
    Session session(host);
    CaptureScene capture{host, session};

    int result = 0;
    if (options.benchmark) {
        result = Benchmark(capture, options, stop);
    } else if (options.validate) {
        result = Validate(capture, options, stop);
    } else {
        if (SceneObject* scene = OpenScene(capture, options, options.api, options.codePath)) {
            if (video) {
                result = video->Run(*scene, [&] { Frame(*scene, options); });
            } else {
                result = options.play ? Play(*scene, options, stop)
                                      : CaptureAtTimes(*scene, options, stop);
            }
            CloseScene(capture);
        } else {
            result = 1;
        }
    }
    if (stop.Requested()) {
        std::fprintf(stderr, "orvanta-capture: stopped by a signal\n");
        result = 1;
    }
    session.End();
    SDL_Quit();
    return result;
}
