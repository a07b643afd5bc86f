#pragma once

// Which display server SDL's video driver talks to, and where a window's
// frames go: what a benchmark result records of the presentation.

#include <SDL.h>

// SDL's drivers that show nothing ("offscreen", "dummy").
bool IsHeadlessDriver(const char* driver);

// "x11", "wayland", "none" (a headless driver, or video not started), or
// SDL's name of another driver ("kmsdrm").
const char* DisplayServerName();

// "offscreen" (no window, a hidden one, or a headless driver), "fullscreen"
// or "window".
const char* PresentTarget(SDL_Window* window);
