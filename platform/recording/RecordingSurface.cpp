#include "platform/recording/RecordingSurface.h"

Result RecordingSurface::GetDesc(SurfaceDesc& desc) const {
    desc.format = format_;
    desc.width = width_;
    desc.height = height_;
    if (shared_->log != nullptr) {
        shared_->log->Add(DeviceCall::SurfaceGetDesc, {}, -1, kOk).object = this;
    }
    return kOk;
}

Result RecordingSurface::LockRect(LockedRect& rect, std::uint32_t flags) {
    RecordingLog* log = shared_->log;
    Result result = kOk;
    if (locked_) {
        result = kInvalidCall;
    } else if (log != nullptr && log->InjectFailure(FailPoint::SurfaceLockRect)) {
        result = kFail;
    }
    if (Succeeded(result)) {
        locked_ = true;
        rect.pitch = static_cast<std::int32_t>(width_ * 4);
        rect.bits = pixels_.data();
    } else {
        rect.bits = nullptr;
    }
    if (log != nullptr) {
        log->Add(DeviceCall::SurfaceLockRect, {flags}, -1, result).object = this;
    }
    return result;
}

Result RecordingSurface::UnlockRect() {
    const Result result = locked_ ? kOk : kInvalidCall;
    locked_ = false;
    if (shared_->log != nullptr) {
        shared_->log->Add(DeviceCall::SurfaceUnlockRect, {}, -1, result).object = this;
    }
    return result;
}
