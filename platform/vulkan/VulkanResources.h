#pragma once

// The Vulkan backend's vertex buffers and textures.
//
// A dynamic vertex buffer's contents stay on the CPU (HostVertexBuffer); the
// first draw of it in a frame after a change copies them into that frame's
// stream ring, so a buffer rewritten every frame never waits for the GPU and
// allocates nothing. A static buffer lives in device memory and is written
// through the frames' batch of uploads (VulkanUploads), as are texture
// levels; LockRect hands out CPU bytes like the GL backend's (B, G, R, A per
// texel, row 0 = top). A buffer or texture that goes away hands its device
// objects to the frames, which destroy them once no frame in flight uses them.

#include <cstdint>
#include <memory>

#include "platform/Device.h"
#include "platform/HostTexture.h"
#include "platform/HostVertexBuffer.h"
#include "platform/vulkan/VulkanMemory.h"

class VulkanContext;
class VulkanFrames;

// Shared by the device and its resources; `context` is null once the device
// is gone (a resource that outlives it then frees nothing).
struct VulkanResourceLink {
    VulkanContext* context = nullptr;
    VulkanFrames* frames = nullptr;
};

class VulkanVertexBuffer final : public HostVertexBuffer {
  public:
    VulkanVertexBuffer(std::shared_ptr<VulkanResourceLink> link, std::uint32_t length,
                       std::uint32_t usage, std::uint32_t fvf);
    ~VulkanVertexBuffer() override;
    // False when the device memory could not be had.
    bool Valid() const;

    // The buffer and offset a draw in the current frame reads the contents
    // at; false when the frame's stream has no room left.
    bool Source(VkBuffer& buffer, VkDeviceSize& offset);

  private:
    bool StoreAlive() const override { return link_->context != nullptr; }
    void ReadStore(std::uint32_t offset, std::uint32_t size, std::uint8_t* out) override;
    bool WriteStore(const Write& write) override;

    std::shared_ptr<VulkanResourceLink> link_;
    VulkanBuffer buffer_; // static buffers only
    // Where the current contents were streamed, and in which frame (0 = not yet).
    std::uint64_t streamSerial_ = 0;
    VkDeviceSize streamOffset_ = 0;
};

class VulkanTexture final : public HostTexture {
  public:
    VulkanTexture(std::shared_ptr<VulkanResourceLink> link, std::uint32_t width,
                  std::uint32_t height, std::uint32_t levels, Format format);
    ~VulkanTexture() override;
    bool Valid() const { return static_cast<bool>(image_); }

    VkImageView View() const { return image_.View(); }

  private:
    bool StoreAlive() const override { return link_->context != nullptr; }
    bool ReadLevel(std::uint32_t level, std::uint8_t* pixels) override;
    bool WriteLevel(std::uint32_t level, const std::uint8_t* pixels) override;
    // Copies between a level and a staging buffer.
    bool CopyLevel(std::uint32_t level, const std::uint8_t* in, std::uint8_t* out);

    std::shared_ptr<VulkanResourceLink> link_;
    VulkanImage image_;
};
