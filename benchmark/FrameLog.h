#pragma once

// The frame times of one timed run, kept in a buffer sized and touched before
// the run starts, so recording a frame never allocates.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr float kNoGpuTime = -1.0f;

struct FrameSample {
    float demoTime = 0.0f;         // demo clock of the frame, seconds
    float seconds = 0.0f;          // its frame time
    float gpuSeconds = kNoGpuTime; // time the GPU was busy with it, when known
    std::uint32_t run = 0;         // which timed run, from 0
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
    // A frame's GPU time arrives a few frames after the frame.
    void SetGpuSeconds(std::size_t frame, float seconds) noexcept {
        if (frame < count_) {
            samples_[frame].gpuSeconds = seconds;
        }
    }
    std::size_t Count() const { return count_; }
    std::span<const FrameSample> Samples() const { return {samples_.data(), count_}; }
    std::size_t Capacity() const { return samples_.size(); }

  private:
    std::vector<FrameSample> samples_;
    std::size_t count_ = 0;
};
