/*
 * Measures whole fields and looks up colours between stops, keeping no state between calls. The
 * mean and deviation count texels equally, while the quantile weights them by the area they cover.
 */
#include "FieldTools.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace datagen {

FieldStats Stats(const Field& field) {
    double sum = 0, sum2 = 0;
    for (float v : field.values) {
        sum += v;
        sum2 += double(v) * v;
    }
    double n = double(field.values.size());
    FieldStats s;
    s.mean = sum / n;
    // Rounding can push the variance of a nearly flat field just below zero, where sqrt would give
    // NaN.
    s.deviation = std::sqrt(std::max(0.0, sum2 / n - s.mean * s.mean));
    return s;
}

double AreaQuantile(const Field& field, double fraction) {
    std::vector<std::pair<float, float>> weighted;
    weighted.reserve(field.values.size());
    double total = 0;
    for (int y = 0; y < field.height; ++y) {
        // Rows near the poles cover less of the sphere: with four rows the weights are about 0.38,
        // 0.92, 0.92, 0.38.
        float w = float(std::cos(kPiD * (0.5 - (y + 0.5) / field.height)));
        for (int x = 0; x < field.width; ++x) {
            weighted.emplace_back(field.At(x, y), w);
            total += w;
        }
    }
    std::sort(weighted.begin(), weighted.end());
    double acc = 0, target = fraction * total;
    for (const auto& [v, w] : weighted) {
        acc += w;
        if (acc >= target) {
            return v;
        }
    }
    return weighted.empty() ? 0.0 : weighted.back().first;
}

Vec3 Gradient(const ColourStop* stops, int count, double at) {
    if (at <= stops[0].at) {
        return stops[0].colour;
    }
    for (int i = 0; i + 1 < count; ++i) {
        // Two stops at one position cannot divide by zero, since a value past the first is past
        // the second too. Between stops at -90 and -62, -76 gives t = 0.5.
        if (at <= stops[i + 1].at) {
            double t = (at - stops[i].at) / (stops[i + 1].at - stops[i].at);
            return Lerp(stops[i].colour, stops[i + 1].colour, t);
        }
    }
    return stops[count - 1].colour;
}

} // namespace datagen
