#pragma once

// A vertex buffer: a GL buffer and the CPU bytes that Lock hands out.
//
// A dynamic buffer keeps a CPU copy of its whole contents, because it is
// rewritten every frame (no allocation per lock). Unlock uploads the locked
// range; locked whole (or with DISCARD) it is orphaned so the GPU never waits
// for the previous frame's contents.
//
// A static buffer is filled once and then only drawn, so it keeps no CPU
// copy: a lock allocates the bytes it hands out (read back from the GL
// buffer once it holds data), and Unlock uploads and frees them. Its first
// lock covers the whole buffer, so the GL store never holds undefined bytes
// and a later lock reads back exactly what was written.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Device.h"
#include "platform/gl/GlDeviceLink.h"
#include "platform/gl/GlObjects.h"

class GlVertexBuffer final : public VertexBuffer {
  public:
    GlVertexBuffer(std::shared_ptr<GlDeviceLink> link, GlBuffer buffer, std::uint32_t length,
                   std::uint32_t usage, std::uint32_t fvf);
    ~GlVertexBuffer() override;

    Result Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                std::uint32_t flags) override;
    Result Unlock() override;
    std::uint32_t Length() const override { return length_; }
    std::uint32_t FvfCode() const override { return fvf_; }

    GLuint Name() const { return buffer_.Get(); }
    const GlDeviceLink* Link() const { return link_.get(); }
    bool Locked() const { return locked_; }
    // Bytes held on the CPU between locks (the dynamic buffer's copy).
    std::size_t CpuBytes() const { return bytes_.capacity(); }
    // The vertex array that reads this buffer with a layout and stride; made
    // on first use and kept (a few per buffer; the oldest is replaced).
    GLuint VertexArrayFor(std::uint32_t layoutId, std::uint32_t stride, bool& created);

  private:
    struct CachedArray {
        std::uint32_t layoutId = 0;
        std::uint32_t stride = 0;
        GlVertexArray vao;
    };

    bool Dynamic() const { return (usage_ & Usage::Dynamic) != 0; }
    // Makes bytes_ hold the locked range of a static buffer; bytesOffset_ is
    // where bytes_ starts in the buffer.
    void StageStaticLock();
    void Upload();

    std::shared_ptr<GlDeviceLink> link_;
    GlBuffer buffer_;
    std::uint32_t length_;
    std::uint32_t usage_;
    std::uint32_t fvf_;
    // Dynamic: the whole contents, always. Static: the locked bytes while locked.
    std::vector<std::uint8_t> bytes_;
    std::uint32_t bytesOffset_ = 0;
    bool filled_ = false; // the GL store holds data everywhere
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0;
    std::uint32_t lockSize_ = 0;
    std::uint32_t lockFlags_ = 0;
    std::array<CachedArray, 4> arrays_;
    std::uint32_t nextArraySlot_ = 0;
};
