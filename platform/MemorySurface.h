/*
 * Declares a surface whose pixels live in a vector it owns, reached through a lock or directly.
 */
#pragma once

// A system-memory picture: 4 bytes per pixel (B, G, R, A), rows top first.

#include <cstdint>
#include <vector>

#include "platform/Device.h"

class MemorySurface : public Surface {
  public:
    MemorySurface(std::uint32_t width, std::uint32_t height, Format format);

    Result GetDesc(SurfaceDesc& desc) const override;
    Result LockRect(LockedRect& rect, std::uint32_t flags) override;
    Result UnlockRect() override;

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    // Valid while the surface lives, as no method resizes the vector; it neither takes nor checks
    // the lock.
    std::uint8_t* Pixels() { return pixels_.data(); }

  protected:
    bool Locked() const { return locked_; }

  private:
    std::uint32_t width_;
    std::uint32_t height_;
    Format format_;
    std::vector<std::uint8_t> pixels_;
    bool locked_ = false;
};
