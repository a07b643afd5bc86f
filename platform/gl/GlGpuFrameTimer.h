#pragma once

// GpuFrameTimer on OpenGL: a ring of GL_TIME_ELAPSED queries. Made by
// GlDevice::MakeGpuFrameTimer when the driver counts elapsed time. The device
// ends a frame's query just before its swap, which sends the end to the
// driver with the frame's work, so no flush of its own is needed.

#include <array>
#include <cstdint>

#include "platform/GpuFrameTimer.h"
#include "platform/GpuTimerRing.h"

class GlContextOwner;

class GlGpuFrameTimer final : public GpuFrameTimer {
  public:
    explicit GlGpuFrameTimer(GlContextOwner& context);
    ~GlGpuFrameTimer() override;
    GlGpuFrameTimer(const GlGpuFrameTimer&) = delete;
    GlGpuFrameTimer& operator=(const GlGpuFrameTimer&) = delete;

    void Start() noexcept override;
    std::size_t FrameEnd(std::span<GpuFrameTime, kGpuTimerSlots> ready) noexcept override;
    std::size_t Finish(std::span<GpuFrameTime, kGpuTimerSlots> ready) override;
    // Ends the running frame's query (the device is about to swap).
    void EndBeforeSwap() noexcept;

  private:
    // Reads the slots out (all of them with `wait`), oldest first.
    std::size_t Collect(std::span<GpuFrameTime, kGpuTimerSlots> ready, bool wait) noexcept;
    void BeginFrame() noexcept;
    void EndFrame() noexcept;

    GlContextOwner& context_;
    std::array<std::uint32_t, kGpuTimerSlots> queries_{};
    GpuTimerRing ring_;
    bool timing_ = false; // a query of the frame being drawn is running
};
