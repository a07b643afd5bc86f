#pragma once

// A vertex buffer: a GL buffer plus the CPU copy that Lock hands out. Unlock
// uploads the locked range; a dynamic buffer locked whole (or with DISCARD)
// is orphaned so the GPU never waits for the previous frame's contents.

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
    // The vertex array that reads this buffer with a layout and stride; made
    // on first use and kept (a few per buffer; the oldest is replaced).
    GLuint VertexArrayFor(std::uint32_t layoutId, std::uint32_t stride, bool& created);

  private:
    struct CachedArray {
        std::uint32_t layoutId = 0;
        std::uint32_t stride = 0;
        GlVertexArray vao;
    };

    std::shared_ptr<GlDeviceLink> link_;
    GlBuffer buffer_;
    std::uint32_t length_;
    std::uint32_t usage_;
    std::uint32_t fvf_;
    std::vector<std::uint8_t> shadow_;
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0;
    std::uint32_t lockSize_ = 0;
    std::uint32_t lockFlags_ = 0;
    std::array<CachedArray, 4> arrays_;
    std::uint32_t nextArraySlot_ = 0;
};
