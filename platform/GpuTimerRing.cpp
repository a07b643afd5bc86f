/*
 * Moves one write position round the ring; Ended may follow only a FreeSlot that returned a slot,
 * or it would overwrite a result still out.
 */
#include "platform/GpuTimerRing.h"

void GpuTimerRing::Start() noexcept {
    slots_ = {};
    frame_ = 0;
    next_ = 0;
}

std::optional<std::size_t> GpuTimerRing::FreeSlot() const noexcept {
    if (slots_[next_].out) {
        return std::nullopt;
    }
    return next_;
}

void GpuTimerRing::Ended() noexcept {
    slots_[next_] = {frame_, true};
    next_ = (next_ + 1) % kGpuTimerSlots;
}
