/*
 * Hands out memory of vertex buffers and textures and keeps a trace of the calls. Lock, unlock and
 * description calls share one shape: settle the result, change state only on success, then add an
 * entry to the log if there is one, so refused calls are logged too. A lock gives a pointer
 * straight into the record's data, and a second lock is refused until the first is released.
 */
#include "platform/recording/RecordingResources.h"

#include <algorithm>

#include "platform/DeviceRules.h"

RecordingVertexBuffer::~RecordingVertexBuffer() {
    // The record must still exist here; its data stays as it was last written.
    record_->alive = false;
}

Result RecordingVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                                   std::uint32_t flags) {
    RecordingLog* log = shared_->log;
    Result result = kOk;
    // Invalid calls are sorted out first, so InjectFailure is asked only about a lock that would
    // have worked.
    if (data == nullptr || locked_ || !IsValidLockRange(offset, size, record_->length)) {
        result = kInvalidCall;
    } else if (log != nullptr && log->InjectFailure(FailPoint::VertexBufferLock)) {
        result = kFail;
    }
    // A non-null data is written on failure too, with null, so no pointer from an earlier lock
    // lingers in it.
    if (data != nullptr) {
        *data = Succeeded(result) ? record_->data.data() + offset : nullptr;
    }
    if (Succeeded(result)) {
        locked_ = true;
        ++record_->lockCount;
    }
    if (log != nullptr) {
        log->Add(DeviceCall::VertexBufferLock, {offset, size, flags}, index_, result);
    }
    return result;
}

Result RecordingVertexBuffer::Unlock() {
    const Result result = locked_ ? kOk : kInvalidCall;
    if (locked_) {
        locked_ = false;
        ++record_->unlockCount;
    }
    if (shared_->log != nullptr) {
        shared_->log->Add(DeviceCall::VertexBufferUnlock, {}, index_, result);
    }
    return result;
}

RecordingTexture::~RecordingTexture() {
    record_->alive = false;
}

Result RecordingTexture::GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const {
    const Result result = level < record_->levels ? kOk : kInvalidCall;
    if (Succeeded(result)) {
        desc.format = record_->format;
        // Each level halves the size but never drops below 1: a 16 by 4 texture at level 3 is 2
        // wide, and 4 >> 3 = 0 becomes 1 high.
        desc.width = std::max(1u, record_->width >> level);
        desc.height = std::max(1u, record_->height >> level);
    }
    if (shared_->log != nullptr) {
        shared_->log->Add(DeviceCall::TextureGetLevelDesc, {level}, index_, result);
    }
    return result;
}

Result RecordingTexture::LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) {
    RecordingLog* log = shared_->log;
    Result result = kOk;
    if (level >= record_->levels || lockedLevel_ >= 0) {
        result = kInvalidCall;
    } else if (log != nullptr && log->InjectFailure(FailPoint::TextureLockRect)) {
        result = kFail;
    }
    if (Succeeded(result)) {
        lockedLevel_ = static_cast<int>(level);
        // The pitch is in bytes, four for each texel of the level's width: width 16 at level 3
        // gives 2 texels and a pitch of 8.
        rect.pitch = static_cast<std::int32_t>(std::max(1u, record_->width >> level) * 4);
        rect.bits = record_->levelData[level].data();
    } else {
        rect.bits = nullptr;
    }
    if (log != nullptr) {
        log->Add(DeviceCall::TextureLockRect, {level, flags}, index_, result);
    }
    return result;
}

Result RecordingTexture::UnlockRect(std::uint32_t level) {
    const Result result = lockedLevel_ == static_cast<int>(level) ? kOk : kInvalidCall;
    if (Succeeded(result)) {
        lockedLevel_ = -1;
    }
    if (shared_->log != nullptr) {
        shared_->log->Add(DeviceCall::TextureUnlockRect, {level}, index_, result);
    }
    return result;
}
