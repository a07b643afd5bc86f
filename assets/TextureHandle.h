#pragma once

// Owner of one texture of the process-wide device. Filled from an image file
// (a failure names the file in a message box) or from an Image in memory
// (handed over as a 24-bit BMP file image). Empty after construction and
// after any failed fill.

#include <cstdint>
#include <memory>

#include "platform/Device.h"

class Image;

class TextureHandle {
  public:
    TextureHandle() = default;
    ~TextureHandle() = default;
    TextureHandle(const TextureHandle&) = delete;
    TextureHandle& operator=(const TextureHandle&) = delete;

    bool LoadFromFile(const char* fileName, Format format);
    bool CreateFromImage(const Image& image, Format format);
    // SetTexture(stage, held texture); an empty handle binds none.
    void BindTexture(std::uint32_t stage) const;

    Texture* Get() const { return texture_.get(); }

  private:
    std::unique_ptr<Texture> texture_;
};
