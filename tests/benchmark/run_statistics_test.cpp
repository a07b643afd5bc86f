// The statistics that say how far a benchmark's figures can be trusted: the
// spread over runs, Student's t, when --runs auto stops, the verdict of a
// comparison and the stutter rule, each on numbers worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "benchmark/CompareVerdict.h"
#include "benchmark/RunCount.h"
#include "benchmark/Spread.h"
#include "benchmark/Stutter.h"

namespace {

TEST(RunStatistics, StudentTQuantiles) {
    // Published values of t(0.975, df); fractional df lie between their neighbours.
    const struct {
        double df;
        double t;
    } cases[] = {{1, 12.7062}, {2, 4.3027},  {4, 2.7764},   {10, 2.2281},
                 {30, 2.0423}, {60, 2.0003}, {120, 1.9799}, {100000, 1.9600}};
    for (const auto& c : cases) {
        EXPECT_NEAR(StudentT975(c.df), c.t, 1e-4) << "df " << c.df;
    }
    const double between = StudentT975(2.5);
    EXPECT_LT(between, 4.3027);
    EXPECT_GT(between, 3.1824);
}

TEST(RunStatistics, SpreadOfKnownValues) {
    const struct {
        const char* name;
        std::vector<double> values;
        double mean, sd, half;
    } cases[] = {
        // sd 2; t(2) 4.3027 * 2 / sqrt(3)
        {"three", {10, 12, 14}, 12.0, 2.0, 4.3027 * 2.0 / std::sqrt(3.0)},
        // sd sqrt(2.5); t(4) 2.7764 * sqrt(2.5) / sqrt(5)
        {"five", {5, 1, 4, 2, 3}, 3.0, std::sqrt(2.5), 2.7764 * std::sqrt(0.5)},
        {"one", {7.5}, 7.5, 0.0, 0.0},
        {"alike", {9, 9, 9, 9}, 9.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Spread s = SpreadOf(c.values);
        EXPECT_EQ(s.count, static_cast<int>(c.values.size()));
        EXPECT_NEAR(s.mean, c.mean, 1e-9);
        EXPECT_NEAR(s.sd, c.sd, 1e-9);
        EXPECT_NEAR(s.low, c.mean - c.half, 1e-3);
        EXPECT_NEAR(s.high, c.mean + c.half, 1e-3);
    }
    EXPECT_EQ(SpreadOf(std::vector<double>{}).count, 0);
    // sd 2 over sqrt(3) over the mean 12.
    EXPECT_NEAR(RelativeStandardError(std::vector<double>{10, 12, 14}), 2.0 / std::sqrt(3.0) / 12.0,
                1e-12);
}

// A frame rate over runs: the geometric mean, and an interval taken on the
// logarithms that stays above 0 where one on the rates themselves would not
// (two runs of 10 and 100 fps: 55 +- 12.7 * 45 reaches far below 0).
TEST(RunStatistics, FrameRateSpreadIsGeometric) {
    const Spread wild = GeometricSpreadOf(std::vector<double>{10.0, 100.0});
    EXPECT_NEAR(wild.mean, std::sqrt(1000.0), 1e-9);
    EXPECT_LT(SpreadOf(std::vector<double>{10.0, 100.0}).low, 0.0);
    EXPECT_GT(wild.low, 0.0);
    // log 10, log 100: sd ln(10) / sqrt 2, so half the interval is t(1) * ln(10) / 2.
    const double half = 12.7062 * std::log(10.0) / 2.0;
    EXPECT_NEAR(wild.low, std::sqrt(1000.0) * std::exp(-half), 1e-3 * wild.low);
    EXPECT_NEAR(wild.high, std::sqrt(1000.0) * std::exp(half), 1e-3 * wild.high);
    EXPECT_NEAR(wild.sd, SpreadOf(std::vector<double>{10.0, 100.0}).sd, 1e-9);
    // One run: the rate itself; a rate of 0 falls back to the plain spread, cut at 0.
    const Spread one = GeometricSpreadOf(std::vector<double>{42.0});
    EXPECT_EQ(one.count, 1);
    EXPECT_NEAR(one.mean, 42.0, 1e-9);
    EXPECT_NEAR(one.low, 42.0, 1e-9);
    const Spread zero = GeometricSpreadOf(std::vector<double>{0.0, 50.0});
    EXPECT_NEAR(zero.mean, 25.0, 1e-9);
    EXPECT_EQ(zero.low, 0.0);
    EXPECT_EQ(GeometricSpreadOf(std::vector<double>{}).count, 0);
    EXPECT_EQ(GeometricSpreadOf(std::vector<double>{}).mean, 0.0);
}

TEST(RunStatistics, RunCountAndAutoStoppingRule) {
    const struct {
        const char* name;
        int runs;
        std::vector<double> fps;
        bool another;
    } cases[] = {
        {"count not reached", 3, {100, 100}, true},
        {"count reached", 3, {100, 100, 100}, false},
        {"one run", 1, {100}, false},
        {"auto: fewer than three", kAutoRuns, {100, 100}, true},
        {"auto: three alike", kAutoRuns, {100, 100, 100}, false},
        // sd 1, standard error 0.577 % of 100: within 1 %.
        {"auto: close", kAutoRuns, {99, 100, 101}, false},
        // sd 10, standard error 5.8 %: more runs.
        {"auto: spread", kAutoRuns, {90, 100, 110}, true},
        // Around the edge: sd 1.7 gives a standard error of 0.98 %, sd 1.76 of 1.02 %.
        {"auto: just within", kAutoRuns, {98.3, 100, 101.7}, false},
        {"auto: just beyond", kAutoRuns, {98.24, 100, 101.76}, true},
        {"auto: ten runs at most", kAutoRuns, {80, 120, 80, 120, 80, 120, 80, 120, 80, 120}, false},
        {"auto: nine still noisy", kAutoRuns, {80, 120, 80, 120, 80, 120, 80, 120, 80}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WantsAnotherRun(c.runs, c.fps), c.another) << c.name;
    }
}

// Runs whose logarithms are mean + {-s, 0, s} on both sides: each side's sd
// is s, Welch's degrees of freedom are 4, and the interval of the log ratio
// is d -+ t(4) s sqrt(2/3) = d -+ 2.2669 s.
std::vector<double> Runs(double logMean, double s) {
    return {100.0 * std::exp(logMean - s), 100.0 * std::exp(logMean),
            100.0 * std::exp(logMean + s)};
}

TEST(RunStatistics, VerdictEdges) {
    const double half = 2.7764 * std::sqrt(2.0 / 3.0) * 0.01; // s = 0.01
    const struct {
        const char* name;
        double d;
        Verdict verdict;
    } cases[] = {
        {"equal", 0.0, Verdict::Same},
        {"just inside above", half - 0.0002, Verdict::Same},
        {"just outside above", half + 0.0002, Verdict::Faster},
        {"just inside below", -half + 0.0002, Verdict::Same},
        {"just outside below", -half - 0.0002, Verdict::Slower},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ratio r = CompareRuns(Runs(0.0, 0.01), Runs(c.d, 0.01));
        EXPECT_NEAR(r.ratio, std::exp(c.d), 1e-9);
        ASSERT_TRUE(r.low && r.high);
        EXPECT_NEAR(*r.low, std::exp(c.d - half), 1e-5);
        EXPECT_NEAR(*r.high, std::exp(c.d + half), 1e-5);
        EXPECT_EQ(r.verdict, c.verdict);
    }
    // No spread on either side: the interval is the ratio itself.
    const Ratio exact = CompareRuns(std::vector<double>{100, 100}, std::vector<double>{110, 110});
    EXPECT_EQ(exact.verdict, Verdict::Faster);
    EXPECT_NEAR(*exact.low, 1.1, 1e-12);
    // One run on a side: a ratio, but nothing to tell noise from a difference.
    const Ratio single = CompareRuns(std::vector<double>{100}, Runs(0.5, 0.01));
    EXPECT_NEAR(single.ratio, std::exp(0.5), 1e-9);
    EXPECT_FALSE(single.low.has_value());
    EXPECT_EQ(single.verdict, Verdict::Unknown);
    EXPECT_STREQ(VerdictText(single.verdict), "cannot tell");
    // A side without frames gives no ratio at all.
    EXPECT_EQ(CompareRuns(std::vector<double>{100, 0}, Runs(0, 0.01)).ratio, 0.0);
}

std::vector<std::size_t> StutterIndices(const std::vector<double>& ms) {
    std::vector<std::size_t> found;
    const std::vector<bool> stutters = StutterFrames(ms);
    for (std::size_t i = 0; i < stutters.size(); ++i) {
        if (stutters[i]) {
            found.push_back(i);
        }
    }
    return found;
}

TEST(RunStatistics, StutterRule) {
    std::vector<double> steady(kStutterWindow, 10.0);
    // Exactly twice the median is not a stutter; a hair above is.
    std::vector<double> edge = steady;
    edge.insert(edge.end(), {20.0, 20.01, 10.0});
    EXPECT_EQ(StutterIndices(edge), (std::vector<std::size_t>{31}));

    // The window's first frames are never judged, however slow.
    std::vector<double> early(kStutterWindow + 5, 10.0);
    early[3] = 500.0;
    EXPECT_TRUE(StutterIndices(early).empty());

    // One earlier stall does not raise the median: the next stall counts too.
    std::vector<double> twice = steady;
    twice.insert(twice.end(), {50.0, 10.0, 10.0, 50.0});
    EXPECT_EQ(StutterIndices(twice), (std::vector<std::size_t>{30, 33}));

    // A lasting step from 10 to 25 ms: stutters until half the window is
    // slow and the median (10 + 25) / 2 = 17.5 ms no longer doubles under it.
    std::vector<double> step = steady;
    step.insert(step.end(), 40, 25.0);
    const std::vector<std::size_t> found = StutterIndices(step);
    ASSERT_EQ(found.size(), kStutterWindow / 2);
    EXPECT_EQ(found.front(), kStutterWindow);
    EXPECT_EQ(found.back(), kStutterWindow + kStutterWindow / 2 - 1);
}

} // namespace
