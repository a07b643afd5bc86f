#pragma once

// A 2D texture with a mip chain. Every level is stored as RGBA8; the R8G8B8
// format reads alpha as 1 through the texture's swizzle. The CPU copy of a
// locked level (HostTexture) is uploaded row 0 first; GL's row 0 is the first
// row given, so v = 0 samples the picture's top row without any flip.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Device.h"
#include "platform/HostTexture.h"
#include "platform/gl/GlDeviceLink.h"
#include "platform/gl/GlObjects.h"

class GlTexture final : public HostTexture {
  public:
    GlTexture(std::shared_ptr<GlDeviceLink> link, GlTextureName texture, std::uint32_t width,
              std::uint32_t height, std::uint32_t levels, Format format);
    ~GlTexture() override;

    GLuint Name() const { return texture_.Get(); }
    const GlDeviceLink* Link() const { return link_.get(); }

  private:
    bool StoreAlive() const override { return link_->device != nullptr; }
    bool ReadLevel(std::uint32_t level, std::uint8_t* pixels) override;
    bool WriteLevel(std::uint32_t level, const std::uint8_t* pixels) override;
    void Bind();

    std::shared_ptr<GlDeviceLink> link_;
    GlTextureName texture_;
};
