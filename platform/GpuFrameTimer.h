#pragma once

// Each frame's GPU time, measured without ever waiting for the GPU: every
// frame is timed by a query of a small ring, and a query is read back only
// kGpuReadLag or more frames after its frame, and only once its result is
// there. A frame whose query would have to be reused while still out goes
// untimed rather than stall the pipeline.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kGpuTimerSlots = 4;
inline constexpr std::uint64_t kGpuReadLag = 2;

struct GpuFrameTime {
    std::uint64_t frame = 0; // counted from 0 at Start
    double ms = 0.0;
};

class GpuFrameTimer {
  public:
    virtual ~GpuFrameTimer() = default;
    // Begins timing frame 0.
    virtual void Start() noexcept = 0;
    // At the end of each frame (after it is presented): ends the frame's
    // timing, begins the next frame's and puts the times that are known now
    // into `ready` (room for kGpuTimerSlots). Returns how many.
    virtual std::size_t FrameEnd(std::span<GpuFrameTime, kGpuTimerSlots> ready) noexcept = 0;
    // After the timed frames: ends the timing and waits for every time still
    // out. Returns how many went into `ready`.
    virtual std::size_t Finish(std::span<GpuFrameTime, kGpuTimerSlots> ready) = 0;
};
