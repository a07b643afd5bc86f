/*
 * Reads the steady clock as seconds and keeps only the latest stamp, which each StampPresent
 * overwrites.
 */
#include "platform/PresentClock.h"

#include <chrono>

namespace {
double gLastPresent = 0.0;
} // namespace

double PresentClockSeconds() noexcept {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StampPresent() noexcept {
    gLastPresent = PresentClockSeconds();
}

double LastPresentSeconds() noexcept {
    return gLastPresent;
}
