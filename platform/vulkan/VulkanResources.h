#pragma once

// The Vulkan backend's vertex buffers and textures.
//
// A dynamic vertex buffer keeps its whole contents on the CPU (made once);
// the first draw of it in a frame after a change copies them into that
// frame's stream ring, so a buffer rewritten every frame never waits for the
// GPU and allocates nothing. A static buffer lives in device memory and is
// written through a staging buffer, as are texture levels; Lock and LockRect
// hand out CPU bytes like the GL backend's (B, G, R, A per texel, row 0 = top).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Device.h"
#include "platform/vulkan/VulkanMemory.h"

class VulkanContext;
class VulkanFrames;

// Shared by the device and its resources; `context` is null once the device
// is gone (a resource that outlives it then frees nothing).
struct VulkanResourceLink {
    VulkanContext* context = nullptr;
    VulkanFrames* frames = nullptr;
};

class VulkanVertexBuffer final : public VertexBuffer {
  public:
    VulkanVertexBuffer(std::shared_ptr<VulkanResourceLink> link, std::uint32_t length,
                       std::uint32_t usage, std::uint32_t fvf);
    ~VulkanVertexBuffer() override;
    // False when the device memory could not be had.
    bool Valid() const;

    Result Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
                std::uint32_t flags) override;
    Result Unlock() override;
    std::uint32_t Length() const override { return length_; }
    std::uint32_t FvfCode() const override { return fvf_; }

    // The buffer and offset a draw in the current frame reads the contents
    // at; false when the frame's stream has no room left.
    bool Source(VkBuffer& buffer, VkDeviceSize& offset);

  private:
    bool Dynamic() const { return (usage_ & Usage::Dynamic) != 0; }
    void StageStaticLock();
    void UploadStatic();

    std::shared_ptr<VulkanResourceLink> link_;
    std::uint32_t length_;
    std::uint32_t usage_;
    std::uint32_t fvf_;
    VulkanBuffer buffer_; // static buffers only
    // Dynamic: the whole contents, always. Static: the locked bytes while locked.
    std::vector<std::uint8_t> bytes_;
    std::uint32_t bytesOffset_ = 0;
    bool filled_ = false;
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0;
    std::uint32_t lockSize_ = 0;
    std::uint32_t lockFlags_ = 0;
    // Where the current contents were streamed, and in which frame (0 = not yet).
    std::uint64_t streamSerial_ = 0;
    VkDeviceSize streamOffset_ = 0;
};

class VulkanTexture final : public Texture {
  public:
    VulkanTexture(std::shared_ptr<VulkanResourceLink> link, std::uint32_t width,
                  std::uint32_t height, std::uint32_t levels, Format format);
    ~VulkanTexture() override;
    bool Valid() const { return static_cast<bool>(image_); }

    std::uint32_t LevelCount() const override { return levels_; }
    Result GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const override;
    Result LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) override;
    Result UnlockRect(std::uint32_t level) override;

    VkImageView View() const { return image_.View(); }

  private:
    std::uint32_t LevelWidth(std::uint32_t level) const;
    std::uint32_t LevelHeight(std::uint32_t level) const;
    // Copies between a level and lockPixels_ through a staging buffer.
    bool CopyLevel(std::uint32_t level, bool upload);

    std::shared_ptr<VulkanResourceLink> link_;
    VulkanImage image_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::uint32_t levels_;
    Format format_;
    std::int32_t lockedLevel_ = -1;
    std::uint32_t lockFlags_ = 0;
    std::vector<std::uint8_t> lockPixels_;
    std::vector<bool> levelWritten_;
};
