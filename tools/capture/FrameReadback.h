#pragma once

// Reads each presented frame of a video export back into memory: rows bottom
// first, 4 bytes B, G, R, A per pixel (alpha undefined). A read is started
// into one of two buffers right after a frame and collected a frame later.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "shell/GraphicsApi.h"

class FrameReadback {
  public:
    virtual ~FrameReadback() = default;

    virtual bool Create(int width, int height) = 0;
    std::size_t FrameBytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }
    // Starts reading the frame just presented into buffer `index` (0 or 1).
    virtual void Start(int index) = 0;
    // Waits for buffer `index` and copies its frame into `pixels`
    // (FrameBytes() bytes). False when the frame could not be read.
    virtual bool Finish(int index, std::uint8_t* pixels) = 0;

  protected:
    int width_ = 0;
    int height_ = 0;
};

// OpenGL's pixel-buffer objects for `api` OpenGL, the Vulkan frames' own
// read-back buffers for Vulkan: neither waits for the frame it starts.
std::unique_ptr<FrameReadback> MakeFrameReadback(GraphicsApi api);
