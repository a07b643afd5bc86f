#include "benchmark/FrameLog.h"

#include <cmath>

#include "scene/DemoScript.h"

FrameLog::FrameLog(std::size_t capacity) : samples_(capacity) {}

std::size_t FrameLog::CapacityFor(float speed, double maxFps) {
    const double seconds = static_cast<double>(kDemoLength) / static_cast<double>(speed);
    return static_cast<std::size_t>(std::ceil(seconds * maxFps)) + 1024;
}
