#pragma once

// What a run's frame times say: average frame rate, the 1 % and 0.1 % lows,
// and frame-time percentiles. A "low" is the average of the slowest share of
// frame times, as frames per second; a percentile is the nearest-rank value.

#include <cstddef>
#include <optional>
#include <vector>

struct FrameStats {
    std::size_t frames = 0;
    double seconds = 0.0;    // sum of the frame times
    double averageFps = 0.0; // frames / seconds
    double low1PercentFps = 0.0;
    double low01PercentFps = 0.0;
    double medianMs = 0.0;
    double p95Ms = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
    // From the frames in the order drawn (MakeResult): stutters (benchmark/
    // Stutter.h) and the share of the frame time the GPU was busy. Absent in
    // results written before they were kept; the share also without timer
    // queries.
    std::optional<std::size_t> stutters;
    std::optional<double> gpuBusyShare;
};

// Above this GPU busy share a stretch of frames is labelled GPU-bound: the
// processor waited for the graphics card; below it, CPU-bound.
inline constexpr double kGpuBoundShare = 0.9;
const char* BoundLabel(double gpuBusyShare); // "gpu-bound" or "cpu-bound"

// Frame times in milliseconds, any order. No frames gives all zeros.
FrameStats ComputeFrameStats(std::vector<double> frameMs);

// On frame times sorted ascending: the nearest-rank percentile (p in (0, 1])
// and the slowest `share` of frames (at least one) as frames per second.
double PercentileMs(const std::vector<double>& sortedMs, double p);
double LowFps(const std::vector<double>& sortedMs, double share);
