#pragma once

// Reads presented frames back from OpenGL without waiting for them: a read
// goes into one of two pixel-buffer objects and is collected a frame later,
// while the next frame renders. Rows come bottom first, 4 bytes B, G, R, A
// per pixel (alpha undefined).
//
// Reads the window's framebuffer, where Present has just copied the finished
// frame at the window's size (the capture tool's window is exactly the
// device's size). Needs the device's OpenGL context to be current for every
// call, the destructor included.

#include <cstdint>

#include <epoxy/gl.h>

class PixelReadback {
  public:
    PixelReadback() = default;
    virtual ~PixelReadback();
    PixelReadback(const PixelReadback&) = delete;
    PixelReadback& operator=(const PixelReadback&) = delete;

    bool Create(int width, int height);
    std::size_t FrameBytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }
    // Starts reading the frame just presented into buffer `index` (0 or 1).
    void Start(int index);
    // Waits for buffer `index` and copies its frame into `pixels`
    // (FrameBytes() bytes). False when the buffer cannot be mapped.
    bool Finish(int index, std::uint8_t* pixels);

  private:
    GLuint buffers_[2] = {0, 0};
    int width_ = 0;
    int height_ = 0;
};
