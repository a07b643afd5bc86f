/*
 * Turns repeated measurements into a mean, a sample deviation and a 95 % interval. SpreadOf does
 * the arithmetic and gets its t factor from StudentT975, which reads a table up to 30 degrees of
 * freedom and uses a series beyond. The geometric variant runs the same arithmetic on logarithms,
 * and the relative error is derived from the same spread.
 */
#include "benchmark/Spread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// t(0.975, df) for df = 1 .. 30.
constexpr std::array<double, 30> kT975 = {
    12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060, 2.2622, 2.2281,
    2.2010,  2.1788, 2.1604, 2.1448, 2.1314, 2.1199, 2.1098, 2.1009, 2.0930, 2.0860,
    2.0796,  2.0739, 2.0687, 2.0639, 2.0595, 2.0555, 2.0518, 2.0484, 2.0452, 2.0423};

// Beyond the table: the Cornish-Fisher expansion around the normal quantile,
// within 1e-4 of the exact value from 30 degrees of freedom on.
double TFromNormal(double df) {
    constexpr double z = 1.959964;
    const double z3 = z * z * z;
    const double z5 = z3 * z * z;
    return z + (z3 + z) / (4.0 * df) + (5.0 * z5 + 16.0 * z3 + 3.0 * z) / (96.0 * df * df);
}

double TAt(int df) {
    return df <= static_cast<int>(kT975.size()) ? kT975[static_cast<std::size_t>(df - 1)]
                                                : TFromNormal(df);
}

} // namespace

double StudentT975(double df) {
    // Written as a negation so that NaN also lands here; below 1 the value for one degree of
    // freedom is used.
    if (!(df >= 1.0)) {
        return kT975[0];
    }
    const double below = std::floor(df);
    if (df == below) {
        return TAt(static_cast<int>(below));
    }
    // Welch's fractional degrees of freedom: t is close to linear in 1/df.
    const double a = TAt(static_cast<int>(below));
    const double b = TAt(static_cast<int>(below) + 1);
    // The weight is linear in 1/df. For df 2.5 it is (0.5 - 0.4) / (0.5 - 0.3333) = 0.6, so t is
    // 4.3027 - 0.6 * 1.1203, about 3.63.
    const double w = (1.0 / below - 1.0 / df) / (1.0 / below - 1.0 / (below + 1.0));
    return a + (b - a) * w;
}

Spread SpreadOf(std::span<const double> values) {
    Spread s;
    s.count = static_cast<int>(values.size());
    if (values.empty()) {
        return s;
    }
    double sum = 0.0;
    for (const double v : values) {
        sum += v;
    }
    s.mean = sum / s.count;
    s.low = s.high = s.mean;
    if (s.count < 2) {
        return s;
    }
    double squares = 0.0;
    for (const double v : values) {
        squares += (v - s.mean) * (v - s.mean);
    }
    // For 98, 100 and 102 the squares sum to 8 and sd is 2; the half width is then 4.3027 * 2 /
    // sqrt(3), about 4.97.
    s.sd = std::sqrt(squares / (s.count - 1));
    const double half = StudentT975(s.count - 1) * s.sd / std::sqrt(s.count);
    s.low = s.mean - half;
    s.high = s.mean + half;
    return s;
}

Spread GeometricSpreadOf(std::span<const double> values) {
    Spread plain = SpreadOf(values);
    if (values.empty()) {
        return plain;
    }
    std::vector<double> logs;
    for (const double v : values) {
        // Such a value has no usable logarithm, so one of them sends the whole set back to the
        // plain spread.
        if (!(v > 0.0)) {
            plain.low = std::max(plain.low, 0.0);
            return plain;
        }
        logs.push_back(std::log(v));
    }
    const Spread onLogs = SpreadOf(logs);
    return {plain.count, std::exp(onLogs.mean), plain.sd, std::exp(onLogs.low),
            std::exp(onLogs.high)};
}

double RelativeStandardError(std::span<const double> values) {
    const Spread s = SpreadOf(values);
    // The 0 for a single value would read as perfectly steady; WantsAnotherRun therefore checks
    // its minimum count first.
    return s.count >= 2 && s.mean > 0.0 ? s.sd / std::sqrt(s.count) / s.mean : 0.0;
}
