/*
 * Lends out one texture level at a time as CPU pixels. LockRect fills the copy and records the
 * level and flags; UnlockRect must name the same level, and writes the copy back unless the lock
 * was read-only.
 */
#include "platform/HostTexture.h"

#include <algorithm>

HostTexture::HostTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                         Format format)
    : width_(width), height_(height), levels_(levels), format_(format),
      levelWritten_(levels, false) {}

std::uint32_t HostTexture::LevelWidth(std::uint32_t level) const {
    // Sizes halve but stop at 1: a 256 x 4 texture has a level 3 of 32 x 1.
    return std::max(1u, width_ >> level);
}

std::uint32_t HostTexture::LevelHeight(std::uint32_t level) const {
    return std::max(1u, height_ >> level);
}

Result HostTexture::GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const {
    if (level >= levels_) {
        return kInvalidCall;
    }
    desc.format = format_;
    desc.width = LevelWidth(level);
    desc.height = LevelHeight(level);
    return kOk;
}

Result HostTexture::LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) {
    if (level >= levels_ || lockedLevel_ >= 0 || !StoreAlive()) {
        return kInvalidCall;
    }
    const std::uint32_t w = LevelWidth(level);
    const std::uint32_t h = LevelHeight(level);
    // A level never written reads as zeros.
    lockPixels_.assign(static_cast<std::size_t>(w) * h * 4, 0);
    // lockedLevel_ is not set yet, so a failed read leaves nothing to unlock.
    if (levelWritten_[level] && !ReadLevel(level, lockPixels_.data())) {
        return kFail;
    }
    lockedLevel_ = static_cast<std::int32_t>(level);
    lockFlags_ = flags;
    rect.pitch = static_cast<std::int32_t>(w * 4);
    rect.bits = lockPixels_.data();
    return kOk;
}

Result HostTexture::UnlockRect(std::uint32_t level) {
    if (lockedLevel_ < 0 || static_cast<std::uint32_t>(lockedLevel_) != level) {
        return kInvalidCall;
    }
    // Released before the write, so a failed write does not leave the texture locked.
    lockedLevel_ = -1;
    Result result = kOk;
    if (StoreAlive() && (lockFlags_ & LockFlags::ReadOnly) == 0) {
        if (WriteLevel(level, lockPixels_.data())) {
            levelWritten_[level] = true;
        } else {
            result = kFail;
        }
    }
    // The pointer LockRect gave out is invalid from here on.
    lockPixels_.clear();
    lockPixels_.shrink_to_fit();
    return result;
}
