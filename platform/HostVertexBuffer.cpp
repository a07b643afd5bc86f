/*
 * Lends out vertex bytes and passes the changed range to the store. bytesOffset_ tells which
 * buffer offset bytes_ starts at, and both Lock and Unlock subtract it to find a position in
 * bytes_.
 */
#include "platform/HostVertexBuffer.h"

#include "platform/DeviceRules.h"

HostVertexBuffer::HostVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf)
    : length_(length), usage_(usage), fvf_(fvf) {
    if (Dynamic()) {
        bytes_.assign(length, 0);
    }
}

Result HostVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                              std::uint32_t flags) {
    if (data == nullptr) {
        return kInvalidCall;
    }
    *data = nullptr;
    if (locked_ || !IsValidLockRange(offset, size, length_)) {
        return kInvalidCall;
    }
    // Size 0 means up to the end: offset 32 of 96 bytes locks 64.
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

void HostVertexBuffer::StageStaticLock() {
    if (!filled_) {
        // Nothing written yet: the whole buffer, zeros, is written at Unlock.
        bytesOffset_ = 0;
        bytes_.assign(length_, 0);
        return;
    }
    // Only the locked range is staged, so the pointer handed out is the start of bytes_.
    bytesOffset_ = lockOffset_;
    bytes_.assign(lockSize_, 0);
    if (StoreAlive()) {
        ReadStore(lockOffset_, lockSize_, bytes_.data());
    }
}

Result HostVertexBuffer::Unlock() {
    if (!locked_) {
        return kInvalidCall;
    }
    locked_ = false;
    if (StoreAlive() && (lockFlags_ & LockFlags::ReadOnly) == 0 && lockSize_ != 0) {
        // A first fill writes the whole buffer even when only a part was locked.
        const bool firstFill = !Dynamic() && !filled_;
        Write write;
        write.offset = firstFill ? 0 : lockOffset_;
        write.size = firstFill ? length_ : lockSize_;
        write.flags = lockFlags_;
        write.firstFill = firstFill;
        write.bytes = bytes_.data() + (write.offset - bytesOffset_);
        // After a failed first write filled_ stays false, so the next lock stages the whole buffer
        // again.
        if (WriteStore(write) && firstFill) {
            filled_ = true;
        }
    }
    // This ends the life of the pointer Lock gave out for a static buffer.
    if (!Dynamic()) {
        bytes_.clear();
        bytes_.shrink_to_fit();
        bytesOffset_ = 0;
    }
    return kOk;
}
