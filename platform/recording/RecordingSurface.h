/*
 * Adds logging to MemorySurface, which keeps the pixels and the lock state; this class adds only
 * the shared link that leads to the log, and holding it keeps the link alive as long as the
 * surface.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "platform/MemorySurface.h"
#include "platform/recording/RecordingResources.h"

// A system-memory surface whose calls go into the device's log.
class RecordingSurface final : public MemorySurface {
  public:
    RecordingSurface(std::shared_ptr<RecordingLink> shared, std::uint32_t width,
                     std::uint32_t height, Format format)
        : MemorySurface(width, height, format), shared_(std::move(shared)) {}

    Result GetDesc(SurfaceDesc& desc) const override;
    Result LockRect(LockedRect& rect, std::uint32_t flags) override;
    Result UnlockRect() override;

  private:
    std::shared_ptr<RecordingLink> shared_;
};
