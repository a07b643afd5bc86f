#pragma once

// The moment each frame is handed over to be shown: the device backends
// stamp it right before the call that hands it over (the GL buffer swap,
// the Vulkan queue present, or the submission of a frame shown nowhere),
// where frame meters stamp it too, so that the work a Present does before
// it (a blit, a flush, acquiring an image) does not blur the interval from
// one frame to the next. Main thread only; allocates nothing.

// Seconds on the clock the stamps read (a steady clock).
double PresentClockSeconds() noexcept;

// Right before a frame is handed over.
void StampPresent() noexcept;

// PresentClockSeconds at the last stamp (0 before the first).
double LastPresentSeconds() noexcept;
