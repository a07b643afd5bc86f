#include "platform/gl/GlVertexBuffer.h"

#include "platform/DeviceRules.h"
#include "platform/gl/GlDevice.h"

GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlDeviceLink> link, GlBuffer buffer,
                               std::uint32_t length, std::uint32_t usage, std::uint32_t fvf)
    : link_(std::move(link)), buffer_(std::move(buffer)), length_(length), usage_(usage), fvf_(fvf),
      shadow_(length, 0) {}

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
    *data = shadow_.data() + offset;
    return kOk;
}

Result GlVertexBuffer::Unlock() {
    if (!locked_) {
        return kInvalidCall;
    }
    locked_ = false;
    if (link_->device == nullptr || (lockFlags_ & LockFlags::ReadOnly) != 0 || lockSize_ == 0) {
        return kOk;
    }
    link_->device->MakeCurrent();
    link_->device->InvalidateBufferBinding();
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.Get());
    const bool whole = lockOffset_ == 0 && lockSize_ == length_;
    if ((usage_ & Usage::Dynamic) != 0 && (whole || (lockFlags_ & LockFlags::Discard) != 0)) {
        // Orphan: a new store for this frame, the old one stays with the GPU.
        glBufferData(GL_ARRAY_BUFFER, length_, shadow_.data(), GL_STREAM_DRAW);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, lockOffset_, lockSize_, shadow_.data() + lockOffset_);
    }
    return kOk;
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
