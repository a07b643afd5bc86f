#pragma once

// Progress of a timed run on stderr: the segment, demo time of 135 s and the
// current frame rate. On a terminal one line is rewritten in place a few
// times a second; otherwise one line per segment. Writes from a fixed buffer:
// nothing is allocated while the run is timed.

#include <cstddef>
#include <cstdio>
#include <vector>

#include "benchmark/StorySegments.h"

class Progress {
  public:
    Progress(const std::vector<StorySegment>& segments, std::FILE* out, bool terminal);

    // After each frame: demo clock, seconds since the run began, current fps.
    void Update(double demoTime, double wallSeconds, double fps) noexcept;
    // Ends the in-place line.
    void Finish() noexcept;

  private:
    void Print(std::size_t segment, double demoTime, double fps) noexcept;

    const std::vector<StorySegment>& segments_;
    std::FILE* out_;
    bool terminal_;
    std::size_t segment_ = static_cast<std::size_t>(-1);
    double lastPrint_ = -1.0;
};
