/*
 * Keeps a surface's pixels in ordinary memory, four bytes each, zeroed at construction. A lock
 * hands out a pointer into that buffer, and a second lock fails until the first is released.
 */
#include "platform/gl/MemorySurface.h"

namespace {
constexpr std::uint32_t kMaxSide = 16384;
}

MemorySurface::MemorySurface(std::uint32_t width, std::uint32_t height, Format format)
    : width_(width), height_(height), format_(format),
      pixels_(static_cast<std::size_t>(width) * height * 4, 0) {}

// Sides from 1 to 16384 pass. The constructor does not test its arguments, so ask here first.
bool MemorySurface::Accepts(std::uint32_t width, std::uint32_t height, Format format) {
    const bool formatOk =
        format == Format::A8R8G8B8 || format == Format::X8R8G8B8 || format == Format::R8G8B8;
    return formatOk && width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide;
}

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
    // Rows have no padding: width 640 gives pitch 2560.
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
