#pragma once

// A vertex buffer: a GL buffer behind the CPU bytes of HostVertexBuffer.
// Unlock uploads the locked range; a dynamic buffer locked whole (or with
// DISCARD) is orphaned so the GPU never waits for the previous frame's
// contents.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Device.h"
#include "platform/HostVertexBuffer.h"
#include "platform/gl/GlDeviceLink.h"
#include "platform/gl/GlObjects.h"

class GlVertexBuffer final : public HostVertexBuffer {
  public:
    GlVertexBuffer(std::shared_ptr<GlDeviceLink> link, GlBuffer buffer, std::uint32_t length,
                   std::uint32_t usage, std::uint32_t fvf);
    ~GlVertexBuffer() override;

    GLuint Name() const { return buffer_.Get(); }
    const GlDeviceLink* Link() const { return link_.get(); }
    // The vertex array that reads this buffer with a layout and stride; made
    // on first use and kept (a few per buffer; the oldest is replaced).
    GLuint VertexArrayFor(std::uint32_t layoutId, std::uint32_t stride, bool& created);

  private:
    struct CachedArray {
        std::uint32_t layoutId = 0;
        std::uint32_t stride = 0;
        GlVertexArray vao;
    };

    bool StoreAlive() const override { return link_->device != nullptr; }
    void ReadStore(std::uint32_t offset, std::uint32_t size, std::uint8_t* out) override;
    bool WriteStore(const Write& write) override;

    std::shared_ptr<GlDeviceLink> link_;
    GlBuffer buffer_;
    std::array<CachedArray, 4> arrays_;
    std::uint32_t nextArraySlot_ = 0;
};
