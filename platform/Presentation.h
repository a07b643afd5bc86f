#pragma once

// How a device hands its frames over, besides the device itself what changes
// a benchmark's frame rate: whether presents wait for the display's refresh,
// where the frames go, and through which display server.

#include <string>

struct Presentation {
    // "fifo" (each present waits for a refresh), "fifo-relaxed", "mailbox",
    // "immediate", or "none" when the frames are shown nowhere.
    std::string presentMode = "unknown";
    int swapInterval = 0;                  // refreshes a present waits for; -1 adaptive
    std::string target = "unknown";        // "window", "fullscreen" or "offscreen"
    std::string displayServer = "unknown"; // "x11", "wayland", or "none"
};
