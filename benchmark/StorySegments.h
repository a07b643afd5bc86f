#pragma once

// The demo's story cut into the phases a viewer sees, from the demo script's
// own times: the opening, circling the Sun, each planet's visit, the rise to
// the asteroid, its flight, the impact and explosion, the credits. The
// segments cover 0 to 135 s without gap or overlap.

#include <cstddef>
#include <string>
#include <vector>

struct StorySegment {
    std::string name;
    double start = 0.0; // demo seconds, inclusive
    double end = 0.0;   // exclusive
};

std::vector<StorySegment> StorySegments();

// The segment a frame at `demoTime` belongs to; times before the first or
// after the last segment count to that segment.
std::size_t SegmentIndexAt(const std::vector<StorySegment>& segments, double demoTime);
