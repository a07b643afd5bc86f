#pragma once

// One timed run of the whole demo on the live scene: every frame's time goes
// into a log sized before the run, progress goes to stderr, and only after
// the run are the figures computed, the segment pictures rendered and the
// results folder written.

#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "benchmark/BenchmarkResult.h"
#include "benchmark/FrameLog.h"
#include "benchmark/Progress.h"
#include "benchmark/ReportHtml.h"
#include "benchmark/StorySegments.h"
#include "platform/GpuFrameTimer.h"

class SceneObject;

class BenchmarkRun {
  public:
    // Sizes the log for the whole demo at `speed`.
    BenchmarkRun(float speed, std::FILE* progress);

    // Right before the first timed frame: a warm-up pass through the story,
    // then Arm.
    void Start(SceneObject& scene);
    // Right before the first timed frame of a run after another: restarts
    // the demo and the benchmark log, as P does.
    void Arm(SceneObject& scene);
    // After every frame. False when the log is full: the run cannot be whole.
    bool AfterFrame(const SceneObject& scene) noexcept;
    // After the last frame: appends the benchmark log line now (the pictures
    // rendered afterwards must not count) and computes every figure.
    BenchmarkResult Finish(SceneObject& scene, const RunSettings& settings,
                           const StartupTimes& startup);
    // The same without the figures, for a run among several.
    void Stop(SceneObject& scene);
    std::span<const FrameSample> Samples() const { return log_.Samples(); }

    const std::vector<StorySegment>& Segments() const { return segments_; }
    // The demo ran from its start to its end by itself, so the run is whole.
    bool Whole(const SceneObject& scene) const;

  private:
    void KeepGpuTimes(std::size_t count) noexcept;

    float speed_;
    const SceneObject* scene_ = nullptr;
    bool ranByItself_ = true;
    float previousClock_ = 0.0f;
    float previousFrameTime_ = 0.0f;
    bool first_ = true;
    std::vector<StorySegment> segments_;
    FrameLog log_;
    // Each frame's GPU time, when the device can tell it.
    std::unique_ptr<GpuFrameTimer> gpu_;
    std::array<GpuFrameTime, kGpuTimerSlots> gpuReady_{};
    Progress progress_;
    double wallSeconds_ = 0.0;
};

// One small picture per segment, from its middle, as PNG data URIs (empty
// strings where the frame could not be read). Renders frames on the scene:
// call after the timed run.
std::vector<std::string> SegmentPictures(SceneObject& scene,
                                         const std::vector<StorySegment>& segments);

// result.json, frametimes.csv and report.html for one run. Returns "" or the
// reason the folder could not be written.
std::string WriteRunFolder(const std::string& dir, const BenchmarkResult& result,
                           const std::vector<std::string>& pictures);

// "OpenGL 4.5, llvmpipe (LLVM 15.0.7, 256 bits), code path 3, 800x600" for
// reports and tables: the API first, so that runs on two APIs are told apart.
std::string RunLabel(const BenchmarkResult& result);
std::vector<ReportRun> ReportRuns(const std::vector<BenchmarkResult>& results);

// A whole run's results folder, then its JSON summary on stdout (naming the
// folder, or null when it could not be written) and what happened on
// stderr, each message starting with `program`. Returns 0, or 1 when the
// folder could not be written.
int PublishRun(const char* program, const std::string& dir, const BenchmarkResult& result,
               const std::vector<std::string>& pictures);

// After the runs on every code path or API: their table on stderr, and
// summary.txt and report.html (titled `title`) of them all in `dir`. Returns
// 0, or 1 when those could not be written.
int PublishPaths(const char* program, const std::string& dir, const std::string& title,
                 const std::vector<BenchmarkResult>& results);
