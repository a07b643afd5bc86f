/*
 * Runs each surface call through MemorySurface and logs its result. Surfaces have no index, so the
 * entries carry -1 and are told apart by the object pointer set on them afterwards.
 */
#include "platform/recording/RecordingSurface.h"

Result RecordingSurface::GetDesc(SurfaceDesc& desc) const {
    const Result result = MemorySurface::GetDesc(desc);
    if (shared_->log != nullptr) {
        shared_->log->Add(DeviceCall::SurfaceGetDesc, {}, -1, result).object = this;
    }
    return result;
}

Result RecordingSurface::LockRect(LockedRect& rect, std::uint32_t flags) {
    RecordingLog* log = shared_->log;
    // An injected failure stands in for a lock that would have worked.
    const Result result =
        !Locked() && log != nullptr && log->InjectFailure(FailPoint::SurfaceLockRect)
            ? kFail
            : MemorySurface::LockRect(rect, flags);
    // An injected failure never reaches MemorySurface, so the surface stays unlocked; clearing
    // bits here gives both kinds of failure the same null pointer.
    if (Failed(result)) {
        rect.bits = nullptr;
    }
    if (log != nullptr) {
        log->Add(DeviceCall::SurfaceLockRect, {flags}, -1, result).object = this;
    }
    return result;
}

Result RecordingSurface::UnlockRect() {
    const Result result = MemorySurface::UnlockRect();
    if (shared_->log != nullptr) {
        shared_->log->Add(DeviceCall::SurfaceUnlockRect, {}, -1, result).object = this;
    }
    return result;
}
