#include "benchmark/FrameTimesCsv.h"

#include <cmath>
#include <cstdio>
#include <fstream>

std::string FrameTimesCsv(std::span<const FrameSample> frames,
                          const std::vector<StorySegment>& segments) {
    std::string csv = "frame,demo_time_s,frame_ms,segment\n";
    csv.reserve(csv.size() + frames.size() * 48);
    char row[160];
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const StorySegment& segment = segments[SegmentIndexAt(segments, frames[i].demoTime)];
        std::snprintf(row, sizeof(row), "%zu,%.4f,%.4f,%s\n", i + 1,
                      static_cast<double>(frames[i].demoTime),
                      1000.0 * static_cast<double>(frames[i].seconds), segment.name.c_str());
        csv += row;
    }
    return csv;
}

std::vector<FrameSample> ReadFrameTimesCsv(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != "frame,demo_time_s,frame_ms,segment") {
        return {};
    }
    std::vector<FrameSample> frames;
    while (std::getline(in, line)) {
        unsigned long frame = 0;
        double demoTime = 0.0;
        double ms = 0.0;
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%lu,%lf,%lf,%n", &frame, &demoTime, &ms, &consumed) != 3 ||
            consumed == 0 || frame != frames.size() + 1 || !std::isfinite(demoTime) ||
            !std::isfinite(ms) || ms < 0.0) {
            return {};
        }
        frames.push_back({static_cast<float>(demoTime), static_cast<float>(ms / 1000.0)});
    }
    return frames;
}
