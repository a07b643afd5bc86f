#pragma once

// What every backend's texture shares: the level chain's sizes and LockRect,
// which hands out a CPU copy of one level (B, G, R, A per pixel, row 0 = top
// = v 0), read from the store when the level was written before; UnlockRect
// writes it back. Textures are filled once, so the copy is not kept.

#include <cstdint>
#include <vector>

#include "platform/Device.h"

class HostTexture : public Texture {
  public:
    HostTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format);

    std::uint32_t LevelCount() const final { return levels_; }
    Result GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const final;
    Result LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) final;
    Result UnlockRect(std::uint32_t level) final;

  protected:
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;

    // False once the device is gone: locks are then refused.
    virtual bool StoreAlive() const = 0;
    // Copy a whole level out of or into the store; false when they could not.
    virtual bool ReadLevel(std::uint32_t level, std::uint8_t* pixels) = 0;
    virtual bool WriteLevel(std::uint32_t level, const std::uint8_t* pixels) = 0;

  private:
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
