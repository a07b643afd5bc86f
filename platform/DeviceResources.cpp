/*
 * Forwards locks to the backend's objects while recording whether one is held, and reports dying
 * buffers and textures to their device through the shared link.
 */
#include "platform/DeviceResources.h"

FrontVertexBuffer::~FrontVertexBuffer() {
    // Runs before the members are destroyed, so backend_ still exists while the owner drops its
    // bindings.
    if (link_->owner != nullptr) {
        link_->owner->Forget(this);
    }
}

Result FrontVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                               std::uint32_t flags) {
    const Result result = backend_->Lock(offset, size, data, flags);
    if (Succeeded(result)) {
        locked_ = true;
    }
    return result;
}

Result FrontVertexBuffer::Unlock() {
    const Result result = backend_->Unlock();
    if (Succeeded(result)) {
        // Cleared only on success: after a failed unlock the buffer still counts as locked.
        locked_ = false;
    }
    return result;
}

FrontTexture::~FrontTexture() {
    if (link_->owner != nullptr) {
        link_->owner->Forget(this);
    }
}

Result FrontSurface::LockRect(LockedRect& rect, std::uint32_t flags) {
    const Result result = backend_->LockRect(rect, flags);
    if (Succeeded(result)) {
        locked_ = true;
    }
    return result;
}

Result FrontSurface::UnlockRect() {
    const Result result = backend_->UnlockRect();
    if (Succeeded(result)) {
        locked_ = false;
    }
    return result;
}
