/*
 * Reduces frame times to rates and percentiles. ComputeFrameStats sorts its own copy ascending,
 * then hands it to PercentileMs and LowFps, which rely on that order: one picks a rank, the other
 * averages the tail, where the slowest frames are. BoundLabel works on the GPU share alone.
 */
#include "benchmark/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

double PercentileMs(const std::vector<double>& sortedMs, double p) {
    if (sortedMs.empty()) {
        return 0.0;
    }
    // With 10 frames and p = 0.95 the rank is ceil(9.5) = 10, so index 9. The clamp keeps a tiny p
    // on the first frame.
    const double rank = std::ceil(p * static_cast<double>(sortedMs.size()));
    const std::size_t index =
        std::clamp<std::size_t>(static_cast<std::size_t>(rank), 1, sortedMs.size()) - 1;
    return sortedMs[index];
}

double LowFps(const std::vector<double>& sortedMs, double share) {
    if (sortedMs.empty()) {
        return 0.0;
    }
    const std::size_t count = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(sortedMs.size()))), 1,
        sortedMs.size());
    const double sum =
        std::accumulate(sortedMs.end() - static_cast<std::ptrdiff_t>(count), sortedMs.end(), 0.0);
    // The rate of the mean time, not the mean of rates: 20, 20 and 40 ms give 3000 / 80 = 37.5
    // fps.
    return sum > 0.0 ? 1000.0 * static_cast<double>(count) / sum : 0.0;
}

FrameStats ComputeFrameStats(std::vector<double> frameMs) {
    FrameStats stats;
    if (frameMs.empty()) {
        return stats;
    }
    std::sort(frameMs.begin(), frameMs.end());
    stats.frames = frameMs.size();
    stats.seconds = std::accumulate(frameMs.begin(), frameMs.end(), 0.0) / 1000.0;
    stats.averageFps =
        stats.seconds > 0.0 ? static_cast<double>(stats.frames) / stats.seconds : 0.0;
    stats.low1PercentFps = LowFps(frameMs, 0.01);
    stats.low01PercentFps = LowFps(frameMs, 0.001);
    stats.medianMs = PercentileMs(frameMs, 0.5);
    stats.p95Ms = PercentileMs(frameMs, 0.95);
    stats.p99Ms = PercentileMs(frameMs, 0.99);
    stats.maxMs = frameMs.back();
    return stats;
}

const char* BoundLabel(double gpuBusyShare) {
    return gpuBusyShare >= kGpuBoundShare ? "gpu-bound" : "cpu-bound";
}
