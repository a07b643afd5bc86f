#pragma once

// What every backend's vertex buffer shares: Lock hands out CPU bytes, Unlock
// gives the written range to the backend's store.
//
// A dynamic buffer keeps a CPU copy of its whole contents, because it is
// rewritten every frame (no allocation per lock). A static buffer is filled
// once and then only drawn, so it keeps no CPU copy: a lock allocates the
// bytes it hands out (read back from the store once it holds data), and
// Unlock writes and frees them. Its first lock covers the whole buffer, so
// the store never holds undefined bytes and a later lock reads back exactly
// what was written.

#include <cstdint>
#include <vector>

#include "platform/Device.h"

class HostVertexBuffer : public VertexBuffer {
  public:
    HostVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf);

    Result Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                std::uint32_t flags) final;
    Result Unlock() final;
    std::uint32_t Length() const final { return length_; }
    std::uint32_t FvfCode() const final { return fvf_; }

    bool Locked() const { return locked_; }
    // Bytes held on the CPU between locks (the dynamic buffer's copy).
    std::size_t CpuBytes() const { return bytes_.capacity(); }

  protected:
    // The range the last lock wrote: `bytes` holds it, from `offset` in the buffer.
    struct Write {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t flags = 0;
        bool firstFill = false; // a static buffer's first write: the whole buffer
        const std::uint8_t* bytes = nullptr;
    };

    bool Dynamic() const { return (usage_ & Usage::Dynamic) != 0; }
    // A dynamic buffer's whole contents.
    const std::uint8_t* Contents() const { return bytes_.data(); }

    // False once the device is gone: locks then touch no store.
    virtual bool StoreAlive() const = 0;
    // Copies `size` bytes from `offset` of the store into `out` (static buffers).
    virtual void ReadStore(std::uint32_t offset, std::uint32_t size, std::uint8_t* out) = 0;
    // Writes an unlocked range into the store; false when it could not.
    virtual bool WriteStore(const Write& write) = 0;

  private:
    void StageStaticLock();

    std::uint32_t length_;
    std::uint32_t usage_;
    std::uint32_t fvf_;
    // Dynamic: the whole contents, always. Static: the locked bytes while locked.
    std::vector<std::uint8_t> bytes_;
    std::uint32_t bytesOffset_ = 0;
    bool filled_ = false; // the store holds data everywhere
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0;
    std::uint32_t lockSize_ = 0;
    std::uint32_t lockFlags_ = 0;
};
