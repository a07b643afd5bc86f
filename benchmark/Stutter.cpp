/*
 * Compares each frame's time with the median of the frames just before it, using a fresh copy of
 * that window for every frame.
 */
#include "benchmark/Stutter.h"

#include <algorithm>
#include <array>

std::vector<bool> StutterFrames(std::span<const double> frameMs) {
    std::vector<bool> stutters(frameMs.size(), false);
    std::array<double, kStutterWindow> window{};
    for (std::size_t i = kStutterWindow; i < frameMs.size(); ++i) {
        std::copy(frameMs.begin() + static_cast<std::ptrdiff_t>(i - kStutterWindow),
                  frameMs.begin() + static_cast<std::ptrdiff_t>(i), window.begin());
        // The median of an even count: the mean of its two middle values.
        auto upper = window.begin() + kStutterWindow / 2;
        // Leaves the 16th smallest value at upper and nothing larger before it, so the maximum of
        // the front half is the 15th.
        std::nth_element(window.begin(), upper, window.end());
        const double lowerMiddle = *std::max_element(window.begin(), upper);
        const double median = (lowerMiddle + *upper) / 2.0;
        stutters[i] = frameMs[i] > kStutterFactor * median;
    }
    return stutters;
}
