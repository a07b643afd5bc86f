#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/recording/RecordingResources.h"

// A system-memory surface whose calls go into the device's log.
class RecordingSurface final : public Surface {
  public:
    RecordingSurface(std::shared_ptr<RecordingLink> shared, std::uint32_t width,
                     std::uint32_t height, Format format)
        : shared_(std::move(shared)), width_(width), height_(height), format_(format),
          pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

    Result GetDesc(SurfaceDesc& desc) const override;
    Result LockRect(LockedRect& rect, std::uint32_t flags) override;
    Result UnlockRect() override;

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    std::uint8_t* Pixels() { return pixels_.data(); }

  private:
    std::shared_ptr<RecordingLink> shared_;
    std::uint32_t width_;
    std::uint32_t height_;
    Format format_;
    std::vector<std::uint8_t> pixels_;
    bool locked_ = false;
};
