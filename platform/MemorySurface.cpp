/*
 * Keeps a picture in ordinary memory and lends its bytes through a lock, which must be released
 * before the next one is taken.
 */
#include "platform/MemorySurface.h"

MemorySurface::MemorySurface(std::uint32_t width, std::uint32_t height, Format format)
    : width_(width), height_(height), format_(format),
      pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

Result MemorySurface::GetDesc(SurfaceDesc& desc) const {
    desc.format = format_;
    desc.width = width_;
    desc.height = height_;
    return kOk;
}

Result MemorySurface::LockRect(LockedRect& rect, std::uint32_t /*flags*/) {
    if (locked_) {
        return kInvalidCall;
    }
    locked_ = true;
    // Rows have no padding: a width of 640 gives a pitch of 2560 bytes.
    rect.pitch = static_cast<std::int32_t>(width_ * 4);
    rect.bits = pixels_.data();
    return kOk;
}

Result MemorySurface::UnlockRect() {
    if (!locked_) {
        return kInvalidCall;
    }
    locked_ = false;
    return kOk;
}
