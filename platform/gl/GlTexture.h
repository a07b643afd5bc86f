#pragma once

// A 2D texture with a mip chain. Every level is stored as RGBA8; the R8G8B8
// format reads alpha as 1 through the texture's swizzle. LockRect hands out a
// CPU copy of the level (B, G, R, A per pixel, row 0 = top = v 0) and
// UnlockRect uploads it; GL's row 0 is the first row given, so v = 0 samples
// the picture's top row without any flip.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Device.h"
#include "platform/gl/GlDeviceLink.h"
#include "platform/gl/GlObjects.h"

class GlTexture final : public Texture {
  public:
    GlTexture(std::shared_ptr<GlDeviceLink> link, GlTextureName texture, std::uint32_t width,
              std::uint32_t height, std::uint32_t levels, Format format);
    ~GlTexture() override;

    std::uint32_t LevelCount() const override { return levels_; }
    Result GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const override;
    Result LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) override;
    Result UnlockRect(std::uint32_t level) override;

    GLuint Name() const { return texture_.Get(); }
    const GlDeviceLink* Link() const { return link_.get(); }

  private:
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;

    std::shared_ptr<GlDeviceLink> link_;
    GlTextureName texture_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t levels_;
    Format format_;
    // The level being locked and its pixels (one level at a time).
    std::int32_t lockedLevel_ = -1;
    std::uint32_t lockFlags_ = 0;
    std::vector<std::uint8_t> lockPixels_;
    std::vector<bool> levelWritten_;
};
