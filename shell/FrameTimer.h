#pragma once

// Stopwatch in seconds over the high-resolution performance counter, falling
// back to a millisecond clock when no such counter exists.

#include <cstdint>

// Where a FrameTimer reads time. A frequency of 0 means no counter.
struct FrameTimerClock {
    std::uint64_t (*counterFrequency)();
    std::uint64_t (*counter)();
    std::uint32_t (*milliseconds)(); // wraps around after 2^32 ms
};

// SDL's performance counter and millisecond ticks.
const FrameTimerClock& SystemFrameTimerClock();

class FrameTimer {
  public:
    FrameTimer();
    explicit FrameTimer(const FrameTimerClock& clock);
    ~FrameTimer() = default;

    // (Re)reads the frequency and starts measuring.
    void Start();
    // Seconds since the last start or restart; does not restart.
    long double Elapsed() const;
    void Restart();

    bool UsesCounter() const { return usesCounter_; }

  private:
    const FrameTimerClock* clock_;
    std::int64_t frequency_ = 0;
    float secondsPerTick_ = 0.0f;
    std::uint32_t startMilliseconds_ = 0;
    bool usesCounter_ = false;
    std::int64_t startCount_ = 0;
};
