/*
 * Measures elapsed seconds as the difference of two clock readings times the seconds per tick.
 * Start picks the time source and its scale, and Elapsed and Restart follow that choice until
 * Start runs again. The clock is a table of function pointers, so a timer can run on something
 * other than SDL.
 */
#include "shell/FrameTimer.h"

#include <SDL.h>

namespace {

std::uint64_t SdlFrequency() {
    return SDL_GetPerformanceFrequency();
}
std::uint64_t SdlCounter() {
    return SDL_GetPerformanceCounter();
}
std::uint32_t SdlMilliseconds() {
    return SDL_GetTicks();
}

constexpr FrameTimerClock kSystemClock{&SdlFrequency, &SdlCounter, &SdlMilliseconds};

} // namespace

const FrameTimerClock& SystemFrameTimerClock() {
    return kSystemClock;
}

FrameTimer::FrameTimer() : FrameTimer(kSystemClock) {}

// Keeps only the address of clock, which must therefore outlive the timer.
FrameTimer::FrameTimer(const FrameTimerClock& clock) : clock_(&clock) {
    Start();
}

void FrameTimer::Start() {
    startMilliseconds_ = 0;
    startCount_ = 0;
    const std::uint64_t frequency = clock_->counterFrequency();
    if (frequency != 0) {
        frequency_ = static_cast<std::int64_t>(frequency);
        startCount_ = static_cast<std::int64_t>(clock_->counter());
        usesCounter_ = true;
        secondsPerTick_ = static_cast<float>(1.0 / static_cast<double>(frequency));
    } else {
        usesCounter_ = false;
        startMilliseconds_ = clock_->milliseconds();
        frequency_ = 1000;
        secondsPerTick_ = 0.001f;
    }
}

long double FrameTimer::Elapsed() const {
    if (usesCounter_) {
        // Unsigned subtraction, then signed: no overflow trap on a wrap.
        const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(clock_->counter()) -
                                                     static_cast<std::uint64_t>(startCount_));
        return static_cast<long double>(ticks) * secondsPerTick_;
    }
    // Unsigned subtraction survives one wrap: from 0xFFFFFFF0 to 0x10 gives 32 ticks, or 0.032 s.
    const std::uint32_t ticks = clock_->milliseconds() - startMilliseconds_;
    return static_cast<long double>(ticks) * secondsPerTick_;
}

// Moves the start only; source and scale stay as Start set them.
void FrameTimer::Restart() {
    if (usesCounter_) {
        startCount_ = static_cast<std::int64_t>(clock_->counter());
    } else {
        startMilliseconds_ = clock_->milliseconds();
    }
}
