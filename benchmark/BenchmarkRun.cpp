#include "benchmark/BenchmarkRun.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "benchmark/CompareTable.h"
#include "benchmark/FrameTimesCsv.h"
#include "benchmark/FrontBuffer.h"
#include "benchmark/ReportHtml.h"
#include "benchmark/ReportText.h"
#include "benchmark/ResultsFolder.h"
#include "platform/Device.h"
#include "scene/BenchmarkLog.h"
#include "scene/SceneObject.h"
#include "shell/Globals.h"

namespace {
// Frame rates far beyond any machine's for this demo; a run that still fills
// the log is refused rather than cut short.
constexpr double kMaxFps = 20000.0;
constexpr std::uint32_t kPictureWidth = 192;
constexpr int kSettleFrames = 4;
constexpr float kPictureStep = 1.0f / 60.0f;
constexpr float kWarmUpStep = 1.0f; // demo seconds
} // namespace

BenchmarkRun::BenchmarkRun(float speed, std::FILE* progress)
    : speed_(speed), segments_(StorySegments()), log_(FrameLog::CapacityFor(speed, kMaxFps)),
      progress_(segments_, progress, ::isatty(::fileno(progress)) != 0) {}

void BenchmarkRun::Start(SceneObject& scene) {
    // A quick pass through the story first, a frame per demo second: every
    // shader program and vertex array the run needs is made now, not as a
    // stall (and an allocation) inside the timed frames.
    scene.SetFixedFrameTime(kPictureStep);
    for (float t = 0.0f; t < kDemoLength; t += kWarmUpStep) {
        scene.SetDemoClock(t);
        scene.RenderFrame();
    }
    scene.SetFixedFrameTime(0.0f);
    Arm(scene);
}

void BenchmarkRun::Arm(SceneObject& scene) {
    gpu_ = CurrentDevice()->MakeGpuFrameTimer();
    // A few untimed frames at the story's start: what came before (the
    // warm-up's last frames at the credits, or the previous run's, and the
    // work between the runs) is then drawn and done, and the first timed
    // frame follows frames like itself. Without them it waited for the GPU to
    // finish that heavier frame (Vulkan waits for it before its own slot is
    // free) and took two to thirty times the frames after it.
    const float fixedFrameTime = scene.FixedFrameTime(); // the timed frames' (0: measured)
    scene.SetFixedFrameTime(kPictureStep);
    scene.SetDemoClock(0.0f);
    for (int i = 0; i < kSettleFrames; ++i) {
        scene.RenderFrame();
    }
    scene.SetFixedFrameTime(fixedFrameTime);
    // The demo and the benchmark log's count and timer start over, as the P
    // key does; the first timed frame moves the clock from 0 by the time of
    // the frame before it (the settling frames' step).
    scene.RestartDemo();
    BenchmarkArmed = true;
    scene_ = &scene;
    previousFrameTime_ = scene.FrameTime();
    first_ = true;
    if (gpu_) {
        gpu_->Start();
    }
}

bool BenchmarkRun::AfterFrame(const SceneObject& scene) noexcept {
    // Each frame moves the clock by the previous frame's time at the run's
    // speed, the first from 0 (it starts the demo over); anything else (P,
    // O, N, M, a paused menu, a rebuilt scene) means the demo did not run by
    // itself.
    const float clock = scene.DemoClock();
    const float expected = previousFrameTime_ * speed_;
    const float from = first_ ? 0.0f : previousClock_;
    first_ = false;
    if (&scene != scene_ || std::fabs(clock - from - expected) > 1e-3f + 1e-3f * expected) {
        ranByItself_ = false;
    }
    previousClock_ = clock;
    previousFrameTime_ = scene.FrameTime();
    // The frame time reported is Present to Present, as frame meters take it.
    const double frameSeconds = scene.PresentInterval();
    wallSeconds_ += frameSeconds;
    progress_.Update(scene.DemoClock(), wallSeconds_, static_cast<double>(scene.FpsRate()));
    const bool kept = log_.Record(scene.DemoClock(), static_cast<float>(frameSeconds));
    if (gpu_) {
        KeepGpuTimes(gpu_->FrameEnd(gpuReady_));
    }
    return kept;
}

void BenchmarkRun::KeepGpuTimes(std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        log_.SetGpuSeconds(gpuReady_[i].frame, static_cast<float>(gpuReady_[i].ms / 1000.0));
    }
}

bool BenchmarkRun::Whole(const SceneObject& scene) const {
    return ranByItself_ && &scene == scene_ && scene.DemoClock() >= kDemoLength;
}

void BenchmarkRun::Stop(SceneObject& scene) {
    progress_.Finish();
    if (gpu_) {
        // The timed frames are over: waiting for the last few costs nothing.
        KeepGpuTimes(gpu_->Finish(gpuReady_));
        gpu_.reset();
    }
    scene.AppendBenchmarkLineIfArmed();
    BenchmarkArmed = false;
}

BenchmarkResult BenchmarkRun::Finish(SceneObject& scene, const RunSettings& settings,
                                     const StartupTimes& startup) {
    Stop(scene);
    return MakeResult(log_.Samples(), segments_, ReadMachineInfo(CurrentDevice()), settings,
                      startup);
}

std::vector<std::string> SegmentPictures(SceneObject& scene,
                                         const std::vector<StorySegment>& segments) {
    SceneOptions& options = scene.Options();
    const int demoMode = options.demoMode;
    options.demoMode = 1;
    scene.SetFixedFrameTime(kPictureStep);
    std::vector<std::string> pictures;
    for (const StorySegment& segment : segments) {
        const float middle = static_cast<float>((segment.start + segment.end) / 2.0);
        scene.SetDemoClock(middle - kSettleFrames * kPictureStep * options.speed);
        for (int i = 0; i < kSettleFrames; ++i) {
            scene.RenderFrame();
        }
        CapturedFrame frame;
        pictures.push_back(CaptureFrontBuffer(frame)
                               ? DataUri("image/png", EncodePng(Shrunk(frame, kPictureWidth)))
                               : std::string{});
    }
    options.demoMode = demoMode;
    return pictures;
}

std::string RunLabel(const BenchmarkResult& result) {
    const DeviceIdentity& graphics = result.machine.graphics;
    return ApiTitle(graphics) + ", " + graphics.device + ", code path " +
           std::to_string(result.settings.codePath) + ", " + std::to_string(result.settings.width) +
           "x" + std::to_string(result.settings.height);
}

std::string WriteRunFolder(const std::string& dir, const BenchmarkResult& result,
                           const std::vector<std::string>& pictures) {
    std::vector<StorySegment> segments;
    for (const SegmentResult& s : result.segments) {
        segments.push_back(s.segment);
    }
    return WriteResultsFolder(
        dir, {{"result.json", JsonText(ResultJson(result), 2) + "\n"},
              {kFrameTimesName, FrameTimesCsv(result.frames, segments, result.runStartSeconds)},
              {"report.html",
               ReportHtml("Orvanta benchmark", {{RunLabel(result), &result}}, pictures)}});
}

std::vector<ReportRun> ReportRuns(const std::vector<BenchmarkResult>& results) {
    std::vector<ReportRun> runs;
    for (const BenchmarkResult& result : results) {
        runs.push_back({RunLabel(result), &result});
    }
    return runs;
}

int PublishRun(const char* program, const std::string& dir, const BenchmarkResult& result,
               const std::vector<std::string>& pictures) {
    const std::string error = WriteRunFolder(dir, result, pictures);
    std::printf("%s\n", JsonText(SummaryJson(result, error.empty() ? dir : "")).c_str());
    std::fflush(stdout);
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s: wrote %s/report.html\n", program, dir.c_str());
    return 0;
}

int PublishPaths(const char* program, const std::string& dir, const std::string& title,
                 const std::vector<BenchmarkResult>& results) {
    const std::vector<ReportRun> runs = ReportRuns(results);
    const std::string table = CompareTable(runs);
    std::fputs(table.c_str(), stderr);
    const std::string error = WriteResultsFolder(
        dir, {{"summary.txt", table}, {"report.html", ReportHtml(title, runs, {})}});
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    return 0;
}
