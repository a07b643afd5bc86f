#pragma once

// The timed runs of one configuration (API and code path): a warm-up pass on
// each scene, then runs until the run count is met. Runs either follow each
// other on one scene (the demo restarted between them as P does) or, when
// several configurations take turns (benchmark/BenchmarkPlan.h), one run is
// played on each scene the series is given. Each program drives it frame by
// frame from its own loop.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "benchmark/BenchmarkRun.h"

class RunSeries {
  public:
    using Clock = std::chrono::steady_clock;

    // `runs`: a count, or kAutoRuns (benchmark/RunCount.h). `wantedPath`: the
    // code path the series measures; 0: the one the scene starts in.
    RunSeries(float speed, int runs, std::FILE* progress, int wantedPath = 0);

    // One run per scene, its progress lines starting with `label` ("gl: "),
    // run start times counted from `epoch` (the benchmark's start).
    void TakeTurns(const std::string& label, Clock::time_point epoch);

    // Right before the first timed frame on a scene: the warm-up, then the
    // next run. False, doing nothing, when the scene does not run the wanted
    // path (its device does not offer it).
    bool Start(SceneObject& scene);
    // After every frame. False once this scene's part has ended: the last
    // run done, the one run of its turn done, or a run not whole (the log
    // full, the demo steered). A run the user leaves (Esc, a signal) is
    // ended by Finish.
    bool AfterFrame(SceneObject& scene);
    // After the scene's last frame, before the scene and its device go: a
    // run in hand is stopped (and the GPU timer released); once every run is
    // done, every run's figures and the segment pictures.
    void Finish(SceneObject& scene, const RunSettings& settings, const StartupTimes& startup);

    // Finish was called after the last Start.
    bool Finished() const { return finished_; }
    // As many runs as asked were made, each whole: Result() is there.
    bool Done() const { return result_.has_value(); }
    // No run so far was cut short or steered.
    bool Whole() const { return !broken_; }
    // Why the series is not whole, for "no results written".
    const char* Shortfall() const;
    const BenchmarkResult& Result() const { return *result_; }
    const std::vector<std::string>& Pictures() const { return pictures_; }
    // When each run's first frame began, in seconds from the epoch.
    const std::vector<double>& RunStarts() const { return runStarts_; }

  private:
    void Arm(SceneObject& scene);
    void CloseRun(SceneObject& scene);

    float speed_;
    int runs_;
    int wantedPath_;
    std::FILE* progress_;
    std::string label_;
    bool runPerScene_ = false;
    Clock::time_point epoch_ = Clock::now();
    std::optional<BenchmarkRun> run_;
    int demoMode_ = 1;
    bool logFull_ = false;
    bool runOpen_ = false;
    bool finished_ = false;
    bool broken_ = false;
    std::vector<FrameSample> frames_; // the finished runs', each frame with its run
    std::vector<double> averageFps_;  // one per finished run
    std::vector<double> runStarts_;
    // Of the first scene: the run's machine and start-up.
    std::optional<MachineInfo> machine_;
    std::optional<StartupTimes> startup_;
    std::optional<BenchmarkResult> result_;
    std::vector<std::string> pictures_;
};
