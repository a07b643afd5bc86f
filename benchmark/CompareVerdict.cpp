/*
 * Judges whether a later result is faster or slower than the first from their runs' frame rates.
 * CompareRuns works on logarithms: the difference of the two mean logs, put back through exp, is
 * the ratio of the geometric means, and a Welch t interval around it decides the verdict.
 * CompareResults applies this to the whole run and each segment, while FirstResultThatIs looks at
 * whole runs only.
 */
#include "benchmark/CompareVerdict.h"

#include <cmath>

#include "benchmark/Spread.h"

namespace {

std::vector<double> Logs(std::span<const double> values) {
    std::vector<double> logs;
    for (const double v : values) {
        logs.push_back(std::log(v));
    }
    return logs;
}

bool AllPositive(std::span<const double> values) {
    for (const double v : values) {
        // Written as a negation so that NaN is refused too; Logs needs values above 0.
        if (!(v > 0.0)) {
            return false;
        }
    }
    return !values.empty();
}

} // namespace

const char* VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Faster:
        return "faster";
    case Verdict::Slower:
        return "slower";
    case Verdict::Same:
        return "same";
    case Verdict::Unknown:
        break;
    }
    return "cannot tell";
}

Ratio CompareRuns(std::span<const double> first, std::span<const double> later) {
    Ratio r;
    if (!AllPositive(first) || !AllPositive(later)) {
        return r;
    }
    const std::vector<double> logA = Logs(first);
    const std::vector<double> logB = Logs(later);
    const Spread a = SpreadOf(logA);
    const Spread b = SpreadOf(logB);
    const double difference = b.mean - a.mean;
    r.ratio = std::exp(difference);
    // One run has no scatter to estimate, so the ratio is returned without an interval.
    if (a.count < 2 || b.count < 2) {
        return r;
    }
    const double va = a.sd * a.sd / a.count;
    const double vb = b.sd * b.sd / b.count;
    const double se = std::sqrt(va + vb);
    double half = 0.0;
    // Runs without scatter would make the degrees of freedom 0/0; half stays 0 and the interval
    // shrinks to the ratio itself.
    if (se > 0.0) {
        // Welch-Satterthwaite degrees of freedom.
        const double df =
            (va + vb) * (va + vb) / (va * va / (a.count - 1) + vb * vb / (b.count - 1));
        // Five runs a side with equal variances give df 8; if one side has no scatter, df is 4.
        half = StudentT975(df) * se;
    }
    r.low = std::exp(difference - half);
    r.high = std::exp(difference + half);
    // An interval that holds or touches 1 is Same: 0.91-1.03 is Same, 0.95-0.99 is Slower.
    r.verdict = *r.low > 1.0 ? Verdict::Faster : *r.high < 1.0 ? Verdict::Slower : Verdict::Same;
    return r;
}

std::vector<ComparedFigure> CompareResults(const BenchmarkResult& first,
                                           const BenchmarkResult& later) {
    std::vector<ComparedFigure> figures;
    figures.push_back({"whole run", CompareRuns(RunFps(first), RunFps(later))});
    // Segments are paired by position, not by name; one the later result lacks keeps an empty
    // ratio.
    for (std::size_t k = 0; k < first.segments.size(); ++k) {
        ComparedFigure figure{first.segments[k].segment.name, std::nullopt};
        if (k < later.segments.size()) {
            figure.ratio = CompareRuns(RunFps(first, k), RunFps(later, k));
        }
        figures.push_back(figure);
    }
    return figures;
}

bool VerdictIs(Verdict verdict, std::string_view named) {
    if (named == "different") {
        return verdict == Verdict::Faster || verdict == Verdict::Slower;
    }
    // Any other name, "same" included, matches nothing.
    return (named == "faster" && verdict == Verdict::Faster) ||
           (named == "slower" && verdict == Verdict::Slower);
}

std::optional<std::size_t> FirstResultThatIs(std::string_view named,
                                             const std::vector<BenchmarkResult>& results) {
    for (std::size_t i = 1; i < results.size(); ++i) {
        const Ratio whole = CompareRuns(RunFps(results.front()), RunFps(results[i]));
        if (VerdictIs(whole.verdict, named)) {
            return i;
        }
    }
    return std::nullopt;
}
