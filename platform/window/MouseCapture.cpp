/*
 * Tracks whether the mouse is captured and sums its motion between reads. Motion counts only while
 * captured, and each read empties the sum, so no movement is delivered twice. The captured flag
 * changes even when SDL video is not running; only the SDL calls are skipped then.
 */
#include "platform/window/MouseCapture.h"

#include "platform/window/MainWindow.h"

#include <SDL.h>

namespace {

struct CaptureState {
    bool captured = false;
    bool savedValid = false;
    int savedX = 0;
    int savedY = 0;
    MouseMotion sum;
};

CaptureState gState;

} // namespace

void CaptureMouseCursor() {
    if (gState.captured) {
        return;
    }
    // Read before relative mode starts, while the cursor still has its ordinary position. Without
    // a window savedValid is false and the release leaves the cursor where it is.
    gState.savedValid = GetCursorClientPosition(gState.savedX, gState.savedY);
    gState.captured = true;
    gState.sum = {};
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Without relative mode support, hiding the cursor is all we can do.
        SDL_SetRelativeMouseMode(SDL_TRUE);
        SDL_ShowCursor(SDL_DISABLE);
    }
}

void ReleaseMouseCursor() {
    if (!gState.captured) {
        return;
    }
    gState.captured = false;
    gState.sum = {};
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
        if (gState.savedValid && MainWindow() != nullptr) {
            SDL_WarpMouseInWindow(MainWindow(), gState.savedX, gState.savedY);
        }
    }
}

bool IsMouseCursorCaptured() {
    return gState.captured;
}

MouseMotion TakeMouseLookMotion() {
    const MouseMotion motion = gState.sum;
    gState.sum = {};
    return motion;
}

void AddMouseLookMotion(int dx, int dy) {
    if (gState.captured) {
        gState.sum.dx += dx;
        gState.sum.dy += dy;
    }
}
