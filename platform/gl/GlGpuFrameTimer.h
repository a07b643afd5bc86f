#pragma once

// GpuFrameTimer on OpenGL: a ring of GL_TIME_ELAPSED queries. Made by
// GlDevice::MakeGpuFrameTimer when the driver counts elapsed time.

#include <array>
#include <cstdint>

#include "platform/GpuFrameTimer.h"

class GlContextOwner;

class GlGpuFrameTimer final : public GpuFrameTimer {
  public:
    explicit GlGpuFrameTimer(const GlContextOwner& context);
    ~GlGpuFrameTimer() override;
    GlGpuFrameTimer(const GlGpuFrameTimer&) = delete;
    GlGpuFrameTimer& operator=(const GlGpuFrameTimer&) = delete;

    void Start() noexcept override;
    std::size_t FrameEnd(std::span<GpuFrameTime, kGpuTimerSlots> ready) noexcept override;
    std::size_t Finish(std::span<GpuFrameTime, kGpuTimerSlots> ready) override;

  private:
    struct Slot {
        std::uint32_t query = 0;
        std::uint64_t frame = 0;
        bool out = false; // ended, result not read yet
    };
    // Reads the slots out for `wait` or kGpuReadLag frames, oldest first,
    // stopping at the first whose result is not there (unless waiting).
    std::size_t Collect(std::span<GpuFrameTime, kGpuTimerSlots> ready, bool wait) noexcept;
    void BeginFrame() noexcept;

    const GlContextOwner& context_;
    std::array<Slot, kGpuTimerSlots> slots_{};
    std::uint64_t frame_ = 0; // the frame being drawn
    std::size_t next_ = 0;    // the slot the next frame takes, oldest first
    bool timing_ = false;     // a query of frame_ is running
};
