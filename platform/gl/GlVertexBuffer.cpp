#include "platform/gl/GlVertexBuffer.h"

#include "platform/DeviceRules.h"
#include "platform/gl/GlDeviceLink.h"

GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlDeviceLink> link, GlBuffer buffer,
                               std::uint32_t length, std::uint32_t usage, std::uint32_t fvf)
    : link_(std::move(link)), buffer_(std::move(buffer)), length_(length), usage_(usage),
      fvf_(fvf) {
    if (Dynamic()) {
        bytes_.assign(length, 0);
    }
}

GlVertexBuffer::~GlVertexBuffer() {
    if (link_->device == nullptr) {
        buffer_.Abandon();
        for (CachedArray& a : arrays_) {
            a.vao.Abandon();
        }
        return;
    }
    link_->device->ForgetVertexBuffer(this);
}

Result GlVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                            std::uint32_t flags) {
    if (data == nullptr) {
        return kInvalidCall;
    }
    *data = nullptr;
    if (locked_ || !IsValidLockRange(offset, size, length_)) {
        return kInvalidCall;
    }
    if (size == 0) {
        size = length_ - offset;
    }
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    if (!Dynamic()) {
        StageStaticLock();
    }
    *data = bytes_.data() + (offset - bytesOffset_);
    return kOk;
}

void GlVertexBuffer::StageStaticLock() {
    if (!filled_) {
        // Nothing written yet: the whole buffer, zeros, is uploaded at Unlock.
        bytesOffset_ = 0;
        bytes_.assign(length_, 0);
        return;
    }
    bytesOffset_ = lockOffset_;
    bytes_.assign(lockSize_, 0);
    if (link_->device == nullptr) {
        return;
    }
    link_->device->MakeCurrent();
    link_->device->InvalidateBufferBinding();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Get());
    glGetBufferSubData(GL_ARRAY_BUFFER, lockOffset_, lockSize_, bytes_.data());
}

Result GlVertexBuffer::Unlock() {
    if (!locked_) {
        return kInvalidCall;
    }
    locked_ = false;
    if (link_->device != nullptr && (lockFlags_ & LockFlags::ReadOnly) == 0 && lockSize_ != 0) {
        Upload();
    }
    if (!Dynamic()) {
        bytes_.clear();
        bytes_.shrink_to_fit();
        bytesOffset_ = 0;
    }
    return kOk;
}

void GlVertexBuffer::Upload() {
    link_->device->MakeCurrent();
    link_->device->InvalidateBufferBinding();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Get());
    const bool whole = lockOffset_ == 0 && lockSize_ == length_;
    if (Dynamic() && (whole || (lockFlags_ & LockFlags::Discard) != 0)) {
        // Orphan: a new store for this frame, the old one stays with the GPU.
        glBufferData(GL_ARRAY_BUFFER, length_, bytes_.data(), GL_STREAM_DRAW);
    } else if (!Dynamic() && !filled_) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, length_, bytes_.data());
        filled_ = true;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, lockOffset_, lockSize_,
                        bytes_.data() + (lockOffset_ - bytesOffset_));
    }
}

GLuint GlVertexBuffer::VertexArrayFor(std::uint32_t layoutId, std::uint32_t stride, bool& created) {
    for (CachedArray& a : arrays_) {
        if (a.vao && a.layoutId == layoutId && a.stride == stride) {
            created = false;
            return a.vao.Get();
        }
    }
    CachedArray& slot = arrays_[nextArraySlot_];
    nextArraySlot_ = (nextArraySlot_ + 1) % arrays_.size();
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    slot.vao.Reset(name);
    slot.layoutId = layoutId;
    slot.stride = stride;
    created = true;
    return name;
}
