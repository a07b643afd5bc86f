/*
 * Keeps a GL buffer in step with the CPU bytes and caches the vertex arrays that read it.
 * Transfers make the context current and bind through the device, so its record of the bound
 * buffer stays right.
 */
#include "platform/gl/GlVertexBuffer.h"

#include "platform/gl/GlDeviceLink.h"

GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlDeviceLink> link, GlBuffer buffer,
                               std::uint32_t length, std::uint32_t usage, std::uint32_t fvf)
    : HostVertexBuffer(length, usage, fvf), link_(std::move(link)), buffer_(std::move(buffer)) {}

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

void GlVertexBuffer::ReadStore(std::uint32_t offset, std::uint32_t size, std::uint8_t* out) {
    link_->device->MakeCurrent();
    link_->device->BindArrayBuffer(buffer_.Get());
    glGetBufferSubData(GL_ARRAY_BUFFER, offset, size, out);
}

bool GlVertexBuffer::WriteStore(const Write& write) {
    link_->device->MakeCurrent();
    link_->device->BindArrayBuffer(buffer_.Get());
    const bool whole = write.offset == 0 && write.size == Length();
    // A new store starts without the old contents, so the orphaning branch uploads the full buffer
    // even if a DISCARD lock covered only part of it. A partial write without DISCARD, or any
    // write to a non-dynamic buffer, replaces just its range.
    if (Dynamic() && (whole || (write.flags & LockFlags::Discard) != 0)) {
        // Orphan: a new store for this frame, the old one stays with the GPU.
        glBufferData(GL_ARRAY_BUFFER, Length(), Contents(), GL_STREAM_DRAW);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, write.offset, write.size, write.bytes);
    }
    return true;
}

GLuint GlVertexBuffer::VertexArrayFor(std::uint32_t layoutId, std::uint32_t stride, bool& created) {
    for (CachedArray& a : arrays_) {
        if (a.vao && a.layoutId == layoutId && a.stride == stride) {
            created = false;
            return a.vao.Get();
        }
    }
    // Slots are reused in turn: after slot 3, (3 + 1) % 4 gives 0, so a fifth distinct pair evicts
    // the first.
    CachedArray& slot = arrays_[nextArraySlot_];
    nextArraySlot_ = (nextArraySlot_ + 1) % arrays_.size();
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    slot.vao.Reset(name);
    slot.layoutId = layoutId;
    slot.stride = stride;
    // The new array has no attributes yet; `created` tells the caller to set them up.
    created = true;
    return name;
}
