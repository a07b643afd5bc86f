// --fail-if: which comparisons end a bisect step with exit code 1. Each case
// is a crafted pair of results (each run's average frame rate) and the
// verdict each --fail-if value must and must not act on.

#include <gtest/gtest.h>

#include <vector>

#include "benchmark/CompareVerdict.h"

namespace {

BenchmarkResult WithRuns(const std::vector<double>& fps) {
    BenchmarkResult result;
    for (const double f : fps) {
        RunFigures run;
        run.summary.averageFps = f;
        result.runs.push_back(run);
    }
    return result;
}

struct FailIfCase {
    const char* name;
    std::vector<double> first;
    std::vector<double> later;
    bool slower; // exit code 1 with --fail-if slower
    bool faster;
    bool different;
};

TEST(FailIf, CraftedPairs) {
    const FailIfCase cases[] = {
        {"faster", {100, 101, 99}, {120, 121, 119}, false, true, true},
        {"slower", {100, 101, 99}, {80, 81, 79}, true, false, true},
        {"same within the noise", {100, 110, 90}, {102, 112, 92}, false, false, false},
        {"identical", {100, 100, 100}, {100, 100, 100}, false, false, false},
        // One run on a side gives no spread: no verdict, even for a big change.
        {"cannot tell", {100}, {50, 51, 49}, false, false, false},
        {"no runs", {}, {50, 51}, false, false, false},
    };
    for (const FailIfCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BenchmarkResult> pair = {WithRuns(c.first), WithRuns(c.later)};
        EXPECT_EQ(FirstResultThatIs("slower", pair).has_value(), c.slower);
        EXPECT_EQ(FirstResultThatIs("faster", pair).has_value(), c.faster);
        EXPECT_EQ(FirstResultThatIs("different", pair).has_value(), c.different);
    }
}

TEST(FailIf, NamesTheFirstLaterResultWithTheVerdict) {
    const std::vector<BenchmarkResult> results = {WithRuns({100, 101, 99}),
                                                  WithRuns({100, 102, 98}), WithRuns({80, 81, 79}),
                                                  WithRuns({70, 71, 69})};
    EXPECT_EQ(FirstResultThatIs("slower", results), std::optional<std::size_t>(2));
    EXPECT_EQ(FirstResultThatIs("faster", results), std::nullopt);
}

} // namespace
