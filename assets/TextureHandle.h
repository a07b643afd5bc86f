#pragma once

// Owner of one texture of the process-wide device. Filled from an image file
// (a failure names the file in a message box), from a normal map made of an
// image file's first channel, or from an Image in memory (taken as the 24-bit
// BMP file it would write). Empty after construction and after any failed
// fill. Pictures come from the active PicturePrefetch when it has them.

#include <cstdint>
#include <memory>

#include "platform/Device.h"

class Image;
struct PreparedPicture;

class TextureHandle {
  public:
    TextureHandle() = default;
    ~TextureHandle() = default;
    TextureHandle(const TextureHandle&) = delete;
    TextureHandle& operator=(const TextureHandle&) = delete;

    bool LoadFromFile(const char* fileName, Format format);
    // The file read as LoadFromFile does (a failure to read shows the same
    // message), then the normal map of its first channel with `strength`.
    bool LoadNormalMap(const char* fileName, float strength, Format format);
    bool CreateFromImage(const Image& image, Format format);
    // SetTexture(stage, held texture); an empty handle binds none.
    void BindTexture(Device& device, std::uint32_t stage) const;

    Texture* Get() const { return texture_.get(); }

  private:
    bool Fill(const PreparedPicture& picture);

    std::unique_ptr<Texture> texture_;
};
