#include "platform/gl/GlTexture.h"

#include <algorithm>

#include "platform/gl/GlDeviceLink.h"

GlTexture::GlTexture(std::shared_ptr<GlDeviceLink> link, GlTextureName texture, std::uint32_t width,
                     std::uint32_t height, std::uint32_t levels, Format format)
    : link_(std::move(link)), texture_(std::move(texture)), width_(width), height_(height),
      levels_(levels), format_(format), levelWritten_(levels, false) {}

GlTexture::~GlTexture() {
    if (link_->device == nullptr) {
        texture_.Abandon();
        return;
    }
    link_->device->ForgetTexture(this);
}

std::uint32_t GlTexture::LevelWidth(std::uint32_t level) const {
    return std::max(1u, width_ >> level);
}

std::uint32_t GlTexture::LevelHeight(std::uint32_t level) const {
    return std::max(1u, height_ >> level);
}

Result GlTexture::GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const {
    if (level >= levels_) {
        return kInvalidCall;
    }
    desc.format = format_;
    desc.width = LevelWidth(level);
    desc.height = LevelHeight(level);
    return kOk;
}

Result GlTexture::LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) {
    if (level >= levels_ || lockedLevel_ >= 0 || link_->device == nullptr) {
        return kInvalidCall;
    }
    const std::uint32_t w = LevelWidth(level);
    const std::uint32_t h = LevelHeight(level);
    lockPixels_.assign(static_cast<std::size_t>(w) * h * 4, 0);
    if (levelWritten_[level]) {
        link_->device->MakeCurrent();
        link_->device->InvalidateTextureBinding(0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_.Get());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE,
                      lockPixels_.data());
    }
    lockedLevel_ = static_cast<std::int32_t>(level);
    lockFlags_ = flags;
    rect.pitch = static_cast<std::int32_t>(w * 4);
    rect.bits = lockPixels_.data();
    return kOk;
}

Result GlTexture::UnlockRect(std::uint32_t level) {
    if (lockedLevel_ < 0 || static_cast<std::uint32_t>(lockedLevel_) != level) {
        return kInvalidCall;
    }
    lockedLevel_ = -1;
    if (link_->device != nullptr && (lockFlags_ & LockFlags::ReadOnly) == 0) {
        link_->device->MakeCurrent();
        link_->device->InvalidateTextureBinding(0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture_.Get());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0,
                        static_cast<GLsizei>(LevelWidth(level)),
                        static_cast<GLsizei>(LevelHeight(level)), GL_BGRA, GL_UNSIGNED_BYTE,
                        lockPixels_.data());
        levelWritten_[level] = true;
    }
    // Textures are filled once; the copy is not kept.
    lockPixels_.clear();
    lockPixels_.shrink_to_fit();
    return kOk;
}
