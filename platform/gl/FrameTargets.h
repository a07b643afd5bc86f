#pragma once

// The device's back buffer and the last presented frame: two colour targets
// that swap roles at each Present, sharing one depth buffer. Present scales
// the finished target onto the window; the other becomes the next back buffer,
// so the presented frame stays readable for screenshots without a copy.
// Each frame begins at the window's drawable size (FrameSize.h): the
// targets are made again when it changed.

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>

#include "platform/Device.h"
#include "platform/gl/GlObjects.h"

class FrameTargets {
  public:
    bool Create(std::uint32_t width, std::uint32_t height, Format colorFormat, Format depthFormat);
    void BindBackBuffer() const;
    // Called as a frame begins: makes the targets again, black and far, when
    // the window's drawable size changed; false when they could not be made
    // at the new size nor the old one.
    bool FollowWindow(SDL_Window* window);
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    // Shows the back buffer in the window and swaps the roles.
    void Present(SDL_Window* window);
    // Copies the last presented frame (Width() x Height()) into `pixels`
    // (4 bytes B, G, R, A per pixel, rows top first, alpha 255).
    void ReadPresented(std::uint8_t* pixels);
    int DepthBits() const { return depthBits_; }

  private:
    GlFramebuffer framebuffers_[2];
    GlRenderbuffer colors_[2];
    GlRenderbuffer depth_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    Format colorFormat_ = Format::X8R8G8B8;
    Format depthFormat_ = Format::D24X8;
    int back_ = 0;
    int depthBits_ = 24;
};
