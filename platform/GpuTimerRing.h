#pragma once

// The bookkeeping every GpuFrameTimer shares: which slot of the ring of
// queries times the frame being drawn, which slots are out (ended, result
// not read yet) and for which frames, and reading them back oldest first, no
// sooner than kGpuReadLag frames after their frame. The API's timer asks its
// queries through `read`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/GpuFrameTimer.h"

class GpuTimerRing {
  public:
    // Frame 0 is being drawn; every slot is free.
    void Start() noexcept;
    // The slot the frame being drawn may be timed in; none while that slot is
    // still out (timing the frame would mean waiting for it).
    std::optional<std::size_t> FreeSlot() const noexcept;
    // The frame's timing went out in FreeSlot(); the next frame takes the next slot.
    void Ended() noexcept;
    // The frame being drawn is over (presented).
    void NextFrame() noexcept { ++frame_; }
    std::uint64_t Frame() const { return frame_; }

    // Puts the times of the slots out into `ready`, oldest first, stopping at
    // the first one too recent or whose result is not there; with `wait`,
    // every slot out. `read(slot, wait, ms)` is false when the result is not
    // there (or could not be had); the slot is then given up when waiting.
    template <class Read>
    std::size_t Collect(std::span<GpuFrameTime, kGpuTimerSlots> ready, bool wait, Read&& read) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < kGpuTimerSlots; ++i) {
            const std::size_t index = (next_ + i) % kGpuTimerSlots;
            Slot& slot = slots_[index];
            if (!slot.out) {
                continue;
            }
            if (!wait && slot.frame + kGpuReadLag > frame_) {
                break;
            }
            double ms = 0.0;
            const bool known = read(index, wait, ms);
            if (!known && !wait) {
                break;
            }
            if (known) {
                ready[count++] = {slot.frame, ms};
            }
            slot.out = false;
        }
        return count;
    }

  private:
    struct Slot {
        std::uint64_t frame = 0;
        bool out = false;
    };
    std::array<Slot, kGpuTimerSlots> slots_{};
    std::uint64_t frame_ = 0; // the frame being drawn
    std::size_t next_ = 0;    // the slot the next frame takes, oldest first
};
