/*
 * Turns SDL's video state into fixed labels; PresentTarget relies on DisplayServerName's "none" to
 * treat headless drivers and video that is not started as offscreen.
 */
#include "platform/window/DisplayServer.h"

#include <cstring>

bool IsHeadlessDriver(const char* driver) {
    return driver != nullptr &&
           (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

const char* DisplayServerName() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver == nullptr || IsHeadlessDriver(driver)) {
        return "none";
    }
    return driver;
}

const char* PresentTarget(SDL_Window* window) {
    if (window == nullptr || std::strcmp(DisplayServerName(), "none") == 0) {
        return "offscreen";
    }
    const Uint32 flags = SDL_GetWindowFlags(window);
    if ((flags & SDL_WINDOW_SHOWN) == 0) {
        return "offscreen";
    }
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit too, so both kinds of full screen match.
    return (flags & SDL_WINDOW_FULLSCREEN) != 0 ? "fullscreen" : "window";
}
