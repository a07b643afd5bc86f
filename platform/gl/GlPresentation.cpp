// How the GL device's frames are presented: the swap interval of its context
// (0 immediate, 1 or more each swap waits for a refresh, -1 adaptive) and
// the window they go to.

#include <SDL.h>

#include "platform/gl/GlDevice.h"
#include "platform/window/DisplayServer.h"

Presentation GlDevice::HowPresented() const {
    MakeCurrent();
    Presentation p;
    p.swapInterval = SDL_GL_GetSwapInterval();
    p.target = PresentTarget(window_);
    p.displayServer = DisplayServerName();
    if (p.target == "offscreen") {
        p.presentMode = "none";
    } else if (p.swapInterval == 0) {
        p.presentMode = "immediate";
    } else {
        p.presentMode = p.swapInterval < 0 ? "fifo-relaxed" : "fifo";
    }
    return p;
}
