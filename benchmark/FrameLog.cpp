#include "benchmark/FrameLog.h"

#include <algorithm>
#include <cmath>

#include "scene/DemoScript.h"

FrameLog::FrameLog(std::size_t capacity) : samples_(capacity) {}

std::size_t FrameLog::CapacityFor(float speed, double maxFps) {
    // At most 64 MB, reached only below speed 0.3: a slower run at thousands
    // of frames per second fills the log and is refused as not whole.
    constexpr double kMostFrames = 1 << 23;
    const double seconds = static_cast<double>(kDemoLength) / static_cast<double>(speed);
    return static_cast<std::size_t>(std::min(std::ceil(seconds * maxFps) + 1024.0, kMostFrames));
}
