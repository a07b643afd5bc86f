/*
 * Chooses a full-screen size by falling back from SDL's closest mode to the first listed mode and
 * then to the request itself, and reports a size that differs.
 */
#include "shell/FullscreenSize.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr int kDisplay = 0; // windows open on the first display

ScreenSize NearestMode(int width, int height) {
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode found{};
    if (SDL_GetClosestDisplayMode(kDisplay, &wanted, &found) != nullptr) {
        return {found.w, found.h};
    }
    // SDL lists the largest mode first.
    if (SDL_GetDisplayMode(kDisplay, 0, &found) == 0) {
        return {found.w, found.h};
    }
    // No mode could be read: the size goes back unchanged, so FullscreenSize prints nothing.
    return {width, height};
}

} // namespace

ScreenSize FullscreenSize(int width, int height) {
    const ScreenSize size = NearestMode(width, height);
    if (size.width != width || size.height != height) {
        std::fprintf(stderr,
                     "orvanta: full screen runs at %d x %d, the display has no %d x %d mode\n",
                     size.width, size.height, width, height);
    }
    return size;
}
