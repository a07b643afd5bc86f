#pragma once

// The frame times of one timed run, kept in a buffer sized and touched before
// the run starts, so recording a frame never allocates.

#include <cstddef>
#include <span>
#include <vector>

struct FrameSample {
    float demoTime = 0.0f; // demo clock of the frame, seconds
    float seconds = 0.0f;  // its frame time
};

class FrameLog {
  public:
    explicit FrameLog(std::size_t capacity);

    // Room for a whole demo at `speed` up to `maxFps` frames per second.
    static std::size_t CapacityFor(float speed, double maxFps);

    // False (and nothing kept) when the buffer is full.
    bool Record(float demoTime, float seconds) noexcept {
        if (count_ == samples_.size()) {
            return false;
        }
        samples_[count_++] = {demoTime, seconds};
        return true;
    }
    std::span<const FrameSample> Samples() const { return {samples_.data(), count_}; }
    std::size_t Capacity() const { return samples_.size(); }

  private:
    std::vector<FrameSample> samples_;
    std::size_t count_ = 0;
};
