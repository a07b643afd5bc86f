#pragma once

// The size a full-screen window opens at.

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The display mode nearest to the configured size: the smallest mode at least
// that large, else (the size is larger than every mode) the largest mode.
// The window is made at exactly this size, so window, mode and picture agree
// even on an X server without a window manager, where nothing would resize a
// window to the mode chosen for it. A size that differs from the configured
// one is reported on stderr. Video must be started.
ScreenSize FullscreenSize(int width, int height);
