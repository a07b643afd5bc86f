#pragma once

// The progress of a video export on stderr, about once a second: frame,
// demo time, frames per second and the time left. On a terminal the line is
// rewritten in place; otherwise each report is a line of its own.

#include <chrono>
#include <cstdint>
#include <string>

class VideoProgress {
  public:
    VideoProgress(std::int64_t frames, double from, double demoPerFrame);
    // `done` frames are rendered.
    void Update(std::int64_t done);
    // Ends the rewritten line.
    void End();
    // The closing line: the file, its length and the speed of the export.
    void Summary(const std::string& file, std::int64_t frames, int fps) const;

  private:
    using Clock = std::chrono::steady_clock;
    double Seconds() const;

    std::int64_t frames_;
    double from_;
    double demoPerFrame_;
    bool terminal_;
    bool lineOpen_ = false;
    Clock::time_point started_ = Clock::now();
    Clock::time_point next_ = started_;
};
