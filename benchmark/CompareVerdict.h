#pragma once

// Whether a result is faster or slower than another beyond the run-to-run
// noise. Each side is its runs' average frame rates; the ratio is that of
// their geometric means, and its 95 % interval comes from Welch's t on the
// logarithms of the frame rates (the runs of one side need not spread as
// much as the other's). The interval above 1 is "faster", below 1 "slower",
// around 1 "same". With fewer than two runs on a side there is no spread to
// go on: no interval and no verdict (frames within one run are neither
// independent nor a sample of the runs' noise, which is the larger).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "benchmark/BenchmarkResult.h"

enum class Verdict { Faster, Slower, Same, Unknown };

// "faster", "slower", "same"; "cannot tell" for Unknown.
const char* VerdictText(Verdict verdict);

struct Ratio {
    double ratio = 0.0; // later over first
    std::optional<double> low;
    std::optional<double> high;
    Verdict verdict = Verdict::Unknown;
};

// `later` against `first`, each one frame rate per run.
Ratio CompareRuns(std::span<const double> first, std::span<const double> later);

// One later result against the first: the whole run, then each segment of the
// first result (nothing for a segment the later result lacks).
struct ComparedFigure {
    std::string name;
    std::optional<Ratio> ratio;
};
std::vector<ComparedFigure> CompareResults(const BenchmarkResult& first,
                                           const BenchmarkResult& later);

// Whether `verdict` is the one --fail-if names: "slower", "faster", or
// "different" for either ("same" and "cannot tell" never are: a comparison
// that cannot tell ends a bisect step as good, and a bisect wants fewer runs'
// noise, not a guess).
bool VerdictIs(Verdict verdict, std::string_view named);

// The first later result whose whole run's verdict against the first result
// is the one named; nothing when none is.
std::optional<std::size_t> FirstResultThatIs(std::string_view named,
                                             const std::vector<BenchmarkResult>& results);

inline constexpr const char* kCompareMethod =
    "Each result's runs give one average frame rate each, for the whole run and for every "
    "segment. The ratio is that of the geometric means of the later result's and the first "
    "result's runs; its 95 % interval comes from Welch's t-test on the logarithms of the "
    "runs' frame rates. An interval wholly above 1 says faster, wholly below 1 slower, "
    "otherwise the same within the noise. With one run on a side there is no run-to-run "
    "spread to go on, and no verdict is given.";
