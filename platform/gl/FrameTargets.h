#pragma once

// The device's back buffer and the last presented frame: two colour targets
// that swap roles at each Present, sharing one depth buffer. Present scales
// the finished target onto the window; the other becomes the next back buffer,
// so the presented frame stays readable for screenshots without a copy.

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>

#include "platform/Device.h"
#include "platform/gl/GlObjects.h"

class FrameTargets {
  public:
    bool Create(std::uint32_t width, std::uint32_t height, Format colorFormat, Format depthFormat);
    void BindBackBuffer() const;
    // Shows the back buffer in the window and swaps the roles.
    void Present(SDL_Window* window);
    // Copies the last presented frame, scaled to width x height, into `pixels`
    // (4 bytes B, G, R, A per pixel, rows top first, alpha 255).
    void ReadPresented(std::uint32_t width, std::uint32_t height, std::uint8_t* pixels);
    int DepthBits() const { return depthBits_; }

  private:
    GlFramebuffer framebuffers_[2];
    GlRenderbuffer colors_[2];
    GlRenderbuffer depth_;
    GlFramebuffer scaleFramebuffer_;
    GlRenderbuffer scaleColor_;
    std::uint32_t scaleWidth_ = 0;
    std::uint32_t scaleHeight_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    int back_ = 0;
    int depthBits_ = 24;
};
