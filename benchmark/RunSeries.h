#pragma once

// The timed runs on one scene: one warm-up pass, then runs back to back (the
// demo restarted between them as P does) until the run count is met. Each
// program drives it frame by frame from its own loop.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "benchmark/BenchmarkRun.h"

class RunSeries {
  public:
    // `runs`: a count, or kAutoRuns (benchmark/RunCount.h). `wantedPath`: the
    // code path the series measures; 0: the one the scene starts in.
    RunSeries(float speed, int runs, std::FILE* progress, int wantedPath = 0);

    // Right before the first timed frame: the warm-up, then the first run.
    // False, doing nothing, when the scene does not run the wanted path (its
    // device does not offer it).
    bool Start(SceneObject& scene);
    // After every frame. False once the series has ended: its last run done,
    // or a run not whole (the log full, the demo steered). A run the user
    // leaves (Esc) is ended by Finish.
    bool AfterFrame(SceneObject& scene);
    // After the last frame: every run's figures, and the segment pictures
    // when the series is whole.
    void Finish(SceneObject& scene, const RunSettings& settings, const StartupTimes& startup);

    bool Finished() const { return result_.has_value(); }
    // Every run ran whole and as many ran as were asked.
    bool Whole() const { return whole_; }
    // Why the series is not whole, for "no results written".
    const char* Shortfall() const;
    const BenchmarkResult& Result() const { return *result_; }
    const std::vector<std::string>& Pictures() const { return pictures_; }

  private:
    void CloseRun(SceneObject& scene);

    float speed_;
    int runs_;
    int wantedPath_;
    std::FILE* progress_;
    std::optional<BenchmarkRun> run_;
    int demoMode_ = 1;
    bool logFull_ = false;
    bool done_ = false;
    bool whole_ = false;
    std::vector<FrameSample> frames_; // the finished runs', each frame with its run
    std::vector<double> averageFps_;  // one per finished run
    std::optional<BenchmarkResult> result_;
    std::vector<std::string> pictures_;
};
