#pragma once

// A hidden SDL window with an OpenGL 3.3 core context for tests. When no video
// driver is chosen through SDL_VIDEODRIVER, SDL's "offscreen" driver is used,
// which gives a real context on Mesa's llvmpipe without any display.
//
//   GlTestContext gl(64, 64);                 // window + context
//   ASSERT_TRUE(gl.Ok()) << gl.Error();
//
//   GlTestContext win(64, 64, GlTestContext::kWindowOnly);  // for CreateGlDevice
//   std::unique_ptr<Device> device;
//   ASSERT_TRUE(Succeeded(win.CreateDevice(device)));

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/Device.h"

struct GlDeviceParams;

class GlTestContext {
  public:
    enum Mode { kWithContext, kWindowOnly };

    explicit GlTestContext(int width = 64, int height = 64, Mode mode = kWithContext,
                           Format backBufferFormat = Format::X8R8G8B8,
                           Format depthFormat = Format::D24X8);
    ~GlTestContext();
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    SDL_Window* Window() const { return window_; }
    SDL_GLContext Context() const { return context_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Window-only mode: creates a GlDevice (which owns its own context) on the
    // window with the back-buffer size of the window, offering code paths 1
    // to `maxCodePath` (0: all).
    Result CreateDevice(std::unique_ptr<Device>& out, bool softwareVertexProcessing = false,
                        int maxCodePath = 0);

  private:
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdlStarted_ = false;
    int width_ = 0;
    int height_ = 0;
    Format backBufferFormat_;
    Format depthFormat_;
};
