// A timed benchmark run on the real scene and OpenGL device: after its
// warm-up, recording every frame (and the progress lines) allocates nothing,
// the demo runs by itself from 0 to its end, and every frame lands in exactly
// one segment. Steering the clock (the P key here) makes the run not whole;
// the demo's end starts a series' next run through the scene's commands.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "app/SceneHost.h"
#include "benchmark/BenchmarkPlan.h"
#include "benchmark/BenchmarkRun.h"
#include "benchmark/FrameTimesCsv.h"
#include "benchmark/RunSeries.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/BenchmarkLog.h"
#include "scene/SceneObject.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "tests/support/SlimRunDirectory.h"
#include "tests/support/alloc/CountingAllocator.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

class BenchmarkRunTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void SetUp() override {
        ASSERT_TRUE(run_.Ok()) << run_.Error();
        ASSERT_TRUE(CreateDisplay(host_, "Orvanta", 160, 120, 32, false));
        scene_ = host_.Scene();
        ASSERT_NE(scene_, nullptr);
        scene_->Options().speed = 20.0f;
        progress_ = std::fopen("/dev/null", "w");
        ASSERT_NE(progress_, nullptr);
    }
    void TearDown() override {
        host_.Destroy();
        DestroyDisplay();
        KeyState[Vk::Key('P')] = 0;
        BenchmarkArmed = false;
        if (progress_ != nullptr) {
            std::fclose(progress_);
        }
    }
    SlimRunDirectory run_{ORVANTA_RUN_DIR};
    ScopedWorkingDirectory cwd_{run_.Path()};
    ProgramHost host_;
    SceneObject* scene_ = nullptr;
    std::FILE* progress_ = nullptr;
};

TEST_F(BenchmarkRunTest, TimedFramesAllocateNothingAndLandInOneSegmentEach) {
    BenchmarkRun run(20.0f, progress_);
    run.Start(*scene_); // the warm-up may allocate; the timed frames may not
    scene_->SetFixedFrameTime(kStep);
    const AllocationCounter counter;
    int frames = 0;
    float first = -1.0f;
    while (!scene_->EndRequested() && frames < 2000) {
        SDL_PumpEvents();
        scene_->RenderFrame();
        if (!run.AfterFrame(*scene_)) {
            break;
        }
        first = first < 0.0f ? scene_->DemoClock() : first;
        ++frames;
    }
    const long allocations = counter.Count();
    EXPECT_EQ(allocations, 0) << "in " << frames << " timed frames";
    EXPECT_NEAR(first, 20.0f * kStep, 1e-4f); // restarted from 0 by the first frame
    EXPECT_TRUE(run.Whole(*scene_));

    const BenchmarkResult result =
        run.Finish(*scene_, {160, 120, 3, 20.0, false, "test", "0"}, StartupTimes{});
    EXPECT_FALSE(BenchmarkArmed); // the line is written; pictures made now do not count
    EXPECT_EQ(result.summary.frames, static_cast<std::size_t>(frames));
    EXPECT_NEAR(frames, 405, 1); // 135 s at 1/3 s per frame
    std::size_t inSegments = 0;
    for (const SegmentResult& segment : result.segments) {
        EXPECT_GT(segment.stats.frames, 0u) << segment.segment.name;
        inSegments += segment.stats.frames;
    }
    EXPECT_EQ(inSegments, result.summary.frames);
}

TEST_F(BenchmarkRunTest, SteeringTheClockMakesTheRunNotWhole) {
    // A second of demo time per frame; P after 50 frames starts the demo over,
    // which then still runs to its end.
    BenchmarkRun run(20.0f, progress_);
    run.Start(*scene_);
    scene_->SetFixedFrameTime(0.05f);
    int frames = 0;
    while (!scene_->EndRequested() && frames < 400) {
        if (frames == 50) {
            KeyState[Vk::Key('P')] = 1;
        }
        SDL_PumpEvents();
        scene_->RenderFrame();
        EXPECT_TRUE(run.AfterFrame(*scene_));
        ++frames;
    }
    EXPECT_GE(scene_->DemoClock(), 135.0f);
    EXPECT_GT(frames, 180);
    EXPECT_FALSE(run.Whole(*scene_));
}

TEST_F(BenchmarkRunTest, SeriesRunsTheDemoAgainAfterItsEnd) {
    // Two runs back to back on one scene: the demo's end starts the next run
    // from 0 instead of ending the program, and each run keeps its frames
    // with their GPU times (llvmpipe times the GPU).
    RunSeries series(20.0f, 2, progress_);
    series.Start(*scene_);
    scene_->SetFixedFrameTime(kStep);
    int frames = 0;
    int restarts = 0;
    float previous = 0.0f;
    do {
        SDL_PumpEvents();
        scene_->RenderFrame();
        restarts += scene_->DemoClock() < previous ? 1 : 0;
        previous = scene_->DemoClock();
        ++frames;
    } while (series.AfterFrame(*scene_) && frames < 2000);
    EXPECT_EQ(restarts, 1);
    // The last run's end still asks the host to end the loop; no key is pressed.
    EXPECT_TRUE(scene_->EndRequested());
    EXPECT_FALSE(host_.RenderFrame());
    for (int slot = 0; slot < 256; ++slot) {
        EXPECT_EQ(KeyState[slot], 0) << slot;
    }
    series.Finish(*scene_, {160, 120, 3, 20.0, false, "test", "0"}, StartupTimes{});
    ASSERT_TRUE(series.Whole()) << series.Shortfall();
    const BenchmarkResult& result = series.Result();
    ASSERT_EQ(result.runs.size(), 2u);
    for (const RunFigures& run : result.runs) {
        EXPECT_NEAR(static_cast<double>(run.summary.frames), 405.0, 1.0);
        EXPECT_TRUE(run.summary.gpuBusyShare.has_value());
    }
    EXPECT_EQ(result.summary.frames, static_cast<std::size_t>(frames));
    EXPECT_EQ(result.frames.front().run, 0u);
    EXPECT_EQ(result.frames.back().run, 1u);
    EXPECT_EQ(series.Pictures().size(), result.segments.size());
}

// A series of one code path among all refuses a scene that starts in another
// (its device does not offer the path) and touches nothing; a series of the
// path the scene runs, or of any, takes it.
TEST_F(BenchmarkRunTest, SeriesOfOnePathRefusesASceneInAnother) {
    ASSERT_EQ(scene_->CodePathInUse(), 3);
    scene_->SetDemoClock(7.0f);
    RunSeries other(20.0f, 1, progress_, 2);
    EXPECT_FALSE(other.Start(*scene_));
    EXPECT_EQ(scene_->DemoClock(), 7.0f);
    EXPECT_FALSE(BenchmarkArmed);
    for (const int wanted : {3, 0}) {
        RunSeries series(20.0f, 1, progress_, wanted);
        EXPECT_TRUE(series.Start(*scene_)) << wanted;
        EXPECT_TRUE(BenchmarkArmed);
        BenchmarkArmed = false;
    }
}

TEST_F(BenchmarkRunTest, SeriesCutShortIsNotWhole) {
    RunSeries series(20.0f, 3, progress_);
    series.Start(*scene_);
    scene_->SetFixedFrameTime(kStep);
    int frames = 0;
    do {
        SDL_PumpEvents();
        scene_->RenderFrame();
        ++frames;
    } while (series.AfterFrame(*scene_) && frames < 501); // left in the second run
    EXPECT_EQ(frames, 501);
    EXPECT_FALSE(scene_->EndRequested()); // the second run restarted the demo
    series.Finish(*scene_, {160, 120, 3, 20.0, false, "test", "0"}, StartupTimes{});
    EXPECT_FALSE(series.Whole());
    EXPECT_STREQ(series.Shortfall(), "the demo did not run to its end by itself");
    EXPECT_TRUE(series.Pictures().empty());
}

// Several configurations take turns run by run, each run on its scene as
// the programs build one per turn (here the device lacks code path 3): the
// plays come in the order path 1, 2, 3 (skipped from then on), 1, 2, and
// frametimes.csv's run start times interleave the same way.
TEST_F(BenchmarkRunTest, ConfigurationsTakeTurnsRunByRun) {
    const std::string dir = testing::TempDir() + "orvanta-turns";
    std::filesystem::remove_all(dir);
    BenchmarkPlan plan;
    plan.program = "test";
    plan.dir = dir;
    plan.allPaths = true;
    plan.speed = 20.0f;
    plan.runs = 2;
    std::vector<int> plays;
    const int exitCode = RunBenchmark(plan, [&](GraphicsApi, int path, RunSeries& series) {
        plays.push_back(path);
        // As a scene built for the turn: in the demo, in the path.
        scene_->Options().demoMode = 1;
        scene_->SetCodePath(path);
        if (path == 3 || !series.Start(*scene_)) {
            return std::optional<int>();
        }
        scene_->SetFixedFrameTime(kStep);
        int frames = 0;
        do {
            SDL_PumpEvents();
            scene_->RenderFrame();
        } while (series.AfterFrame(*scene_) && ++frames < 2000);
        series.Finish(*scene_, {160, 120, path, 20.0, false, "test", "0"}, StartupTimes{});
        return std::optional<int>(0);
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(plays, (std::vector<int>{1, 2, 3, 1, 2}));
    // Each path's two run start times (run_start_s), from its frametimes.csv.
    std::map<int, std::vector<double>> starts;
    EXPECT_FALSE(std::filesystem::exists(dir + "/codepath-3"));
    for (int path = 1; path <= 2; ++path) {
        std::ifstream csv(dir + "/codepath-" + std::to_string(path) + "/" + kFrameTimesName);
        std::string line;
        ASSERT_TRUE(std::getline(csv, line));
        ASSERT_EQ(line.rfind("frame,demo_time_s,frame_ms,segment,run,run_start_s", 0), 0u) << line;
        while (std::getline(csv, line)) {
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, ',');) {
                cells.push_back(cell);
            }
            ASSERT_GE(cells.size(), 6u) << line;
            if (std::stoul(cells[4]) > starts[path].size()) {
                starts[path].push_back(std::stod(cells[5]));
            }
        }
        ASSERT_EQ(starts[path].size(), 2u) << path;
    }
    const std::vector<double> order = {starts[1][0], starts[2][0], starts[1][1], starts[2][1]};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_LT(order.front(), order.back());
    EXPECT_TRUE(std::filesystem::exists(dir + "/summary.txt"));
    std::filesystem::remove_all(dir);
}

} // namespace
