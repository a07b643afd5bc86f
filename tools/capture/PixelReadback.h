#pragma once

// Reads presented frames back from OpenGL without waiting for them: a read
// goes into one of two pixel-buffer objects and is collected a frame later,
// while the next frame renders.
//
// Reads the window's framebuffer, where Present has just copied the finished
// frame at the window's size (the capture tool's window is exactly the
// device's size). Needs the device's OpenGL context to be current for every
// call, the destructor included.

#include <cstdint>

#include <epoxy/gl.h>

#include "FrameReadback.h"

class PixelReadback final : public FrameReadback {
  public:
    PixelReadback() = default;
    ~PixelReadback() override;
    PixelReadback(const PixelReadback&) = delete;
    PixelReadback& operator=(const PixelReadback&) = delete;

    bool Create(int width, int height) override;
    void Start(int index) override;
    bool Finish(int index, std::uint8_t* pixels) override;

  private:
    GLuint buffers_[2] = {0, 0};
};
