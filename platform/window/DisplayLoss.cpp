#include "platform/window/DisplayLoss.h"

#include <SDL_syswm.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// Xlib's and libwayland's entry points, taken from the copies SDL loaded: the
// program links neither library itself.
using XIoErrorHandler = int (*)(void* display);
using XSetIoErrorHandlerFunction = XIoErrorHandler (*)(XIoErrorHandler handler);
using WlDisplayGetErrorFunction = int (*)(void* display);

DisplayLossAction gBeforeExit = nullptr;
bool gEnding = false;
std::vector<std::string>& FilesToRemove() {
    static std::vector<std::string> files;
    return files;
}

int OnXIoError(void* /*display*/) {
    EndAfterDisplayLoss();
}

// A function of a library that is already loaded, or null.
void* LoadedFunction(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return nullptr;
    }
    void* function = dlsym(handle, name);
    // Drops only the reference RTLD_NOLOAD took; SDL keeps the library loaded.
    dlclose(handle);
    return function;
}

} // namespace

void WatchDisplayConnection(DisplayLossAction beforeExit) {
    gBeforeExit = beforeExit;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return;
    }
    // A write to a server that has gone would raise SIGPIPE and end the
    // process silently; ignored, the write fails and Xlib reports the loss.
    std::signal(SIGPIPE, SIG_IGN);
    if (void* set = LoadedFunction("libX11.so.6", "XSetIOErrorHandler")) {
        reinterpret_cast<XSetIoErrorHandlerFunction>(set)(&OnXIoError);
    }
}

bool DisplayConnectionLost(SDL_Window* window) {
    if (window == nullptr) {
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) {
        return false;
    }
    void* getError = LoadedFunction("libwayland-client.so.0", "wl_display_get_error");
    return getError != nullptr &&
           reinterpret_cast<WlDisplayGetErrorFunction>(getError)(info.info.wl.display) != 0;
}

void EndAfterDisplayLoss() {
    EndAfterLoss("the connection to the display");
}

void EndAfterLoss(const char* what) {
    EndAfterFailure(std::string(what) + " was lost");
}

void EndAfterFailure(const std::string& message) {
    // A second report, from inside the action, ends at once.
    if (!gEnding) {
        gEnding = true;
        std::fprintf(stderr, "orvanta: %s\n", message.c_str());
        std::fflush(stderr);
        if (gBeforeExit != nullptr) {
            gBeforeExit();
        }
        for (const std::string& file : FilesToRemove()) {
            unlink(file.c_str());
        }
    }
    // _exit, not exit: exit handlers and static destructors would reach the
    // graphics driver (and through it the display connection), which cannot
    // be called safely once the connection or the device is gone. Files are written with plain
    // write() calls, so no buffered output is lost; the sound stops with the
    // process.
    _exit(1);
}

void RemoveOnLoss(std::string path) {
    FilesToRemove().push_back(std::move(path));
}
