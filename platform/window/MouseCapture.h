#pragma once

// Mouse look. While the mouse is captured the cursor is hidden and held in the
// window (SDL relative mouse mode) and every motion is added up; the camera
// reads and clears the sum once per frame. Releasing shows the cursor again at
// the place it had when it was captured. Where relative mode is unavailable
// (SDL's offscreen driver) the cursor is only hidden and motion still adds up.

struct MouseMotion {
    int dx = 0; // pixels, positive to the right
    int dy = 0; // pixels, positive downwards
};

// Both are idempotent. Capturing discards motion left from before.
void CaptureMouseCursor();
void ReleaseMouseCursor();
bool IsMouseCursorCaptured();

// The motion added since the last call (zero while released); clears the sum.
MouseMotion TakeMouseLookMotion();

// Called by the event pump for every motion event.
void AddMouseLookMotion(int dx, int dy);
