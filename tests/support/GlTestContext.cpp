/*
 * Opens a hidden SDL window and, depending on the mode, either makes its own GL context or leaves
 * that to CreateDevice. A construction step that fails stores a message in error_ and ends the
 * setup, and the destructor undoes just the steps that succeeded.
 */
#include "tests/support/GlTestContext.h"

#include <epoxy/gl.h>

#include "platform/gl/GlDeviceFactory.h"
#include "platform/window/KeepLoadedLibraries.h"

GlTestContext::GlTestContext(int width, int height, Mode mode, Format backBufferFormat,
                             Format depthFormat)
    : width_(width), height_(height), backBufferFormat_(backBufferFormat),
      depthFormat_(depthFormat) {
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    sdlStarted_ = true;
    // SDL applies GL attributes when a window is created, so they are set first.
    PrepareGlWindowAttributes(backBufferFormat, depthFormat);
    window_ = SDL_CreateWindow("orvanta test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error_ = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    KeepLoadedLibraries(); // the GL driver is loaded with the first GL window
    if (mode == kWindowOnly) {
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error_ = std::string("GL context: ") + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy reports major * 10 + minor, so 33 is 3.3; it queries the current context, hence the
    // call above.
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is not available";
    }
}

GlTestContext::~GlTestContext() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    // SDL counts subsystem starts, so this gives back only the one made here.
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Result GlTestContext::CreateDevice(std::unique_ptr<Device>& out, bool softwareVertexProcessing,
                                   int maxCodePath) {
    // Refused when construction failed or when this object already holds a context, as in
    // kWithContext mode; out is then left untouched.
    if (!Ok() || context_ != nullptr) {
        return kInvalidCall;
    }
    GlDeviceParams params;
    params.window = window_;
    params.width = static_cast<std::uint32_t>(width_);
    params.height = static_cast<std::uint32_t>(height_);
    params.backBufferFormat = backBufferFormat_;
    params.depthFormat = depthFormat_;
    params.softwareVertexProcessing = softwareVertexProcessing;
    params.maxCodePath = maxCodePath;
    return CreateGlDevice(params, out);
}
