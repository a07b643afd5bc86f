#include <gtest/gtest.h>

#include <vector>

#include "benchmark/BenchmarkResult.h"
#include "benchmark/FrameStats.h"
#include "benchmark/StorySegments.h"

namespace {

std::vector<double> Ramp(int n) {
    std::vector<double> ms;
    for (int i = n; i >= 1; --i) { // any order
        ms.push_back(i);
    }
    return ms;
}

TEST(FrameStats, KnownFrameTimes) {
    struct Case {
        const char* name;
        std::vector<double> ms;
        FrameStats expected;
    };
    std::vector<double> steady(990, 10.0);
    steady.insert(steady.end(), 10, 50.0);
    const Case cases[] = {
        // 1..1000 ms: the slowest 10 average 995.5 ms, the slowest one is 1000 ms.
        {"ramp",
         Ramp(1000),
         {1000, 500.5, 1000 / 500.5, 1000 / 995.5, 1.0, 500.0, 950.0, 990.0, 1000.0, {}, {}}},
        // 1 % of frames at 50 ms: both lows are exactly those frames.
        {"stalls", steady, {1000, 10.4, 1000 / 10.4, 20.0, 20.0, 10.0, 10.0, 10.0, 50.0, {}, {}}},
        // Fewer than 100 frames: the lows still take the slowest frame.
        {"five",
         {4, 2, 8, 6, 10},
         {5, 0.03, 5 / 0.03, 100.0, 100.0, 6.0, 10.0, 10.0, 10.0, {}, {}}},
        {"one", {25.0}, {1, 0.025, 40.0, 40.0, 40.0, 25.0, 25.0, 25.0, 25.0, {}, {}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameStats s = ComputeFrameStats(c.ms);
        EXPECT_EQ(s.frames, c.expected.frames);
        EXPECT_NEAR(s.seconds, c.expected.seconds, 1e-9);
        EXPECT_NEAR(s.averageFps, c.expected.averageFps, 1e-9);
        EXPECT_NEAR(s.low1PercentFps, c.expected.low1PercentFps, 1e-9);
        EXPECT_NEAR(s.low01PercentFps, c.expected.low01PercentFps, 1e-9);
        EXPECT_DOUBLE_EQ(s.medianMs, c.expected.medianMs);
        EXPECT_DOUBLE_EQ(s.p95Ms, c.expected.p95Ms);
        EXPECT_DOUBLE_EQ(s.p99Ms, c.expected.p99Ms);
        EXPECT_DOUBLE_EQ(s.maxMs, c.expected.maxMs);
    }
}

TEST(FrameStats, LowsTakeTheSlowestShareRoundedUp) {
    // 150 frames: 1 % is 1.5 frames, so the two slowest count.
    std::vector<double> ms(148, 10.0);
    ms.push_back(30.0);
    ms.push_back(50.0);
    std::sort(ms.begin(), ms.end());
    EXPECT_DOUBLE_EQ(LowFps(ms, 0.01), 1000.0 / 40.0);
    EXPECT_DOUBLE_EQ(LowFps(ms, 0.001), 1000.0 / 50.0);
}

// Frames split by demo time at the segments' exact boundaries; frames before
// the first or after the last segment count to it; every frame lands once.
TEST(FrameStats, SplitBySegmentAtExactBoundaries) {
    const std::vector<StorySegment> segments{{"a", 0.0, 5.0}, {"b", 5.0, 15.0}, {"c", 15.0, 135.0}};
    const std::vector<FrameSample> frames{{-0.1f, 0.010f},  {0.0f, 0.010f},   {4.999f, 0.020f},
                                          {5.0f, 0.030f},   {14.99f, 0.040f}, {15.0f, 0.050f},
                                          {134.9f, 0.060f}, {135.2f, 0.070f}};
    const BenchmarkResult r = MakeResult(frames, segments, {}, {}, StartupTimes{});
    ASSERT_EQ(r.segments.size(), 3u);
    EXPECT_EQ(r.segments[0].stats.frames, 3u);
    EXPECT_NEAR(r.segments[0].stats.maxMs, 20.0, 1e-4);
    EXPECT_EQ(r.segments[1].stats.frames, 2u);
    EXPECT_NEAR(r.segments[1].stats.medianMs, 30.0, 1e-4);
    EXPECT_NEAR(r.segments[1].stats.maxMs, 40.0, 1e-4);
    EXPECT_EQ(r.segments[2].stats.frames, 3u);
    EXPECT_NEAR(r.segments[2].stats.medianMs, 60.0, 1e-4);
    EXPECT_EQ(r.summary.frames, frames.size());
    EXPECT_NEAR(r.summary.seconds, 0.29, 1e-6);
}

} // namespace
