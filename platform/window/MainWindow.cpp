/*
 * Holds a borrowed pointer to the registered window and answers size and cursor queries through
 * it. Both size queries share one helper that zeroes the outputs before it looks for a window.
 * Cursor queries use SDL's window-relative position when the window has mouse focus and work it
 * out from desktop coordinates otherwise.
 */
#include "platform/window/MainWindow.h"

#include "platform/window/MouseCapture.h"

#include <SDL_vulkan.h>

namespace {
SDL_Window* gWindow = nullptr;

bool ReadSize(void (*read)(SDL_Window*, int*, int*), int& width, int& height) {
    width = 0;
    height = 0;
    if (gWindow == nullptr) {
        return false;
    }
    read(gWindow, &width, &height);
    return true;
}
} // namespace

void SetMainWindow(SDL_Window* window) {
    // The release must come before gWindow changes: ReleaseMouseCursor puts the cursor back
    // through MainWindow() and skips that step when it returns nullptr.
    if (window == nullptr && gWindow != nullptr) {
        ReleaseMouseCursor();
    }
    gWindow = window;
}

SDL_Window* MainWindow() {
    return gWindow;
}

bool GetClientSize(int& width, int& height) {
    return ReadSize(&SDL_GetWindowSize, width, height);
}

void WindowDrawableSize(SDL_Window* window, int& width, int& height) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_VULKAN) != 0) {
        SDL_Vulkan_GetDrawableSize(window, &width, &height);
    } else {
        SDL_GL_GetDrawableSize(window, &width, &height);
    }
}

bool GetDrawableSize(int& width, int& height) {
    return ReadSize([](SDL_Window* window, int* w, int* h) { WindowDrawableSize(window, *w, *h); },
                    width, height);
}

bool GetCursorClientPosition(int& x, int& y) {
    x = 0;
    y = 0;
    if (gWindow == nullptr) {
        return false;
    }
    if (SDL_GetMouseFocus() == gWindow) {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    // Outside the window SDL reports only the desktop position.
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(gWindow, &windowX, &windowY);
    SDL_GetGlobalMouseState(&x, &y);
    // A desktop position of (500, 300) with the window at (520, 200) gives (-20, 100), left of the
    // client area.
    x -= windowX;
    y -= windowY;
    return true;
}
