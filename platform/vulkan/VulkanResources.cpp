#include "platform/vulkan/VulkanResources.h"

#include <algorithm>
#include <cstring>

#include "platform/DeviceRules.h"
#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanFrames.h"

namespace {
constexpr VkMemoryPropertyFlags kHostMemory =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkDeviceSize kVertexAlignment = 16;

// A copy from or to `staging` of `bytes`; the copy itself is recorded by `record`.
template <typename Record>
bool Staged(VulkanContext& context, std::uint8_t* bytes, VkDeviceSize size, bool upload,
            Record record) {
    VulkanBuffer staging(context, size,
                         VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                         kHostMemory);
    if (!staging) {
        return false;
    }
    if (upload) {
        std::memcpy(staging.Mapped(), bytes, size);
    }
    VkCommandBuffer commands = context.BeginOneShot();
    record(commands, staging.Get());
    if (context.SubmitOneShot(commands) != VK_SUCCESS) {
        return false;
    }
    if (!upload) {
        std::memcpy(bytes, staging.Mapped(), size);
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------- vertex buffers

VulkanVertexBuffer::VulkanVertexBuffer(std::shared_ptr<VulkanResourceLink> link,
                                       std::uint32_t length, std::uint32_t usage, std::uint32_t fvf)
    : link_(std::move(link)), length_(length), usage_(usage), fvf_(fvf) {
    if (Dynamic()) {
        bytes_.assign(length, 0);
    } else {
        buffer_ =
            VulkanBuffer(*link_->context, std::max(length, 1u),
                         VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT |
                             VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                         VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    }
}

VulkanVertexBuffer::~VulkanVertexBuffer() {
    if (link_->context == nullptr) {
        buffer_.Abandon();
    } else if (buffer_) {
        // A frame in flight may still read it.
        vkDeviceWaitIdle(link_->context->Device());
    }
}

bool VulkanVertexBuffer::Valid() const {
    return Dynamic() || static_cast<bool>(buffer_);
}

Result VulkanVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data,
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

void VulkanVertexBuffer::StageStaticLock() {
    if (!filled_) {
        // Nothing written yet: the whole buffer, zeros, is uploaded at Unlock.
        bytesOffset_ = 0;
        bytes_.assign(length_, 0);
        return;
    }
    bytesOffset_ = lockOffset_;
    bytes_.assign(lockSize_, 0);
    if (link_->context == nullptr) {
        return;
    }
    const VkBufferCopy region{lockOffset_, 0, lockSize_};
    Staged(*link_->context, bytes_.data(), lockSize_, false,
           [&](VkCommandBuffer commands, VkBuffer staging) {
               vkCmdCopyBuffer(commands, buffer_.Get(), staging, 1, &region);
           });
}

Result VulkanVertexBuffer::Unlock() {
    if (!locked_) {
        return kInvalidCall;
    }
    locked_ = false;
    const bool written = (lockFlags_ & LockFlags::ReadOnly) == 0 && lockSize_ != 0;
    if (Dynamic()) {
        if (written) {
            streamSerial_ = 0; // streamed again by its next draw
        }
        return kOk;
    }
    if (written && link_->context != nullptr) {
        UploadStatic();
    }
    bytes_.clear();
    bytes_.shrink_to_fit();
    bytesOffset_ = 0;
    return kOk;
}

void VulkanVertexBuffer::UploadStatic() {
    const VkBufferCopy region{0, bytesOffset_, bytes_.size()};
    filled_ = Staged(*link_->context, bytes_.data(), bytes_.size(), true,
                     [&](VkCommandBuffer commands, VkBuffer staging) {
                         vkCmdCopyBuffer(commands, staging, buffer_.Get(), 1, &region);
                     }) ||
              filled_;
}

bool VulkanVertexBuffer::Source(VkBuffer& buffer, VkDeviceSize& offset) {
    if (!Dynamic()) {
        buffer = buffer_.Get();
        offset = 0;
        return true;
    }
    VulkanFrames& frames = *link_->frames;
    if (streamSerial_ != frames.Serial()) {
        const VkDeviceSize at = frames.Stream(bytes_.data(), length_, kVertexAlignment);
        if (at == VulkanFrames::kNoRoom) {
            return false;
        }
        streamOffset_ = at;
        streamSerial_ = frames.Serial();
    }
    buffer = frames.StreamBuffer();
    offset = streamOffset_;
    return true;
}

// ---------------------------------------------------------------- textures

VulkanTexture::VulkanTexture(std::shared_ptr<VulkanResourceLink> link, std::uint32_t width,
                             std::uint32_t height, std::uint32_t levels, Format format)
    : link_(std::move(link)), width_(width), height_(height), levels_(levels), format_(format),
      levelWritten_(levels, false) {
    VulkanImageDesc desc;
    desc.width = width;
    desc.height = height;
    desc.levels = levels;
    desc.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                 VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    desc.opaque = format != Format::A8R8G8B8;
    image_ = VulkanImage(*link_->context, desc);
    if (!image_) {
        return;
    }
    // Every level readable from the start (black until written).
    VulkanContext& context = *link_->context;
    VkCommandBuffer commands = context.BeginOneShot();
    TransitionImage(commands, image_.Get(), VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    const VkClearColorValue zero{};
    const VkImageSubresourceRange all{VK_IMAGE_ASPECT_COLOR_BIT, 0, levels, 0, 1};
    vkCmdClearColorImage(commands, image_.Get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1,
                         &all);
    TransitionImage(commands, image_.Get(), VK_IMAGE_ASPECT_COLOR_BIT,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    if (context.SubmitOneShot(commands) != VK_SUCCESS) {
        image_.Reset();
    }
}

VulkanTexture::~VulkanTexture() {
    if (link_->context == nullptr) {
        image_.Abandon();
    } else if (image_) {
        vkDeviceWaitIdle(link_->context->Device());
    }
}

std::uint32_t VulkanTexture::LevelWidth(std::uint32_t level) const {
    return std::max(1u, width_ >> level);
}

std::uint32_t VulkanTexture::LevelHeight(std::uint32_t level) const {
    return std::max(1u, height_ >> level);
}

Result VulkanTexture::GetLevelDesc(std::uint32_t level, SurfaceDesc& desc) const {
    if (level >= levels_) {
        return kInvalidCall;
    }
    desc.format = format_;
    desc.width = LevelWidth(level);
    desc.height = LevelHeight(level);
    return kOk;
}

bool VulkanTexture::CopyLevel(std::uint32_t level, bool upload) {
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
    region.imageExtent = {LevelWidth(level), LevelHeight(level), 1};
    const VkImageLayout transfer =
        upload ? VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL : VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    return Staged(
        *link_->context, lockPixels_.data(), lockPixels_.size(), upload,
        [&](VkCommandBuffer commands, VkBuffer staging) {
            TransitionImage(commands, image_.Get(), VK_IMAGE_ASPECT_COLOR_BIT,
                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, transfer, level, 1);
            if (upload) {
                vkCmdCopyBufferToImage(commands, staging, image_.Get(), transfer, 1, &region);
            } else {
                vkCmdCopyImageToBuffer(commands, image_.Get(), transfer, staging, 1, &region);
            }
            TransitionImage(commands, image_.Get(), VK_IMAGE_ASPECT_COLOR_BIT, transfer,
                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, level, 1);
        });
}

Result VulkanTexture::LockRect(std::uint32_t level, LockedRect& rect, std::uint32_t flags) {
    if (level >= levels_ || lockedLevel_ >= 0 || link_->context == nullptr) {
        return kInvalidCall;
    }
    const std::uint32_t w = LevelWidth(level);
    const std::uint32_t h = LevelHeight(level);
    lockPixels_.assign(static_cast<std::size_t>(w) * h * 4, 0);
    if (levelWritten_[level] && !CopyLevel(level, false)) {
        return kFail;
    }
    lockedLevel_ = static_cast<std::int32_t>(level);
    lockFlags_ = flags;
    rect.pitch = static_cast<std::int32_t>(w * 4);
    rect.bits = lockPixels_.data();
    return kOk;
}

Result VulkanTexture::UnlockRect(std::uint32_t level) {
    if (lockedLevel_ < 0 || static_cast<std::uint32_t>(lockedLevel_) != level) {
        return kInvalidCall;
    }
    lockedLevel_ = -1;
    Result result = kOk;
    if (link_->context != nullptr && (lockFlags_ & LockFlags::ReadOnly) == 0) {
        if (CopyLevel(level, true)) {
            levelWritten_[level] = true;
        } else {
            result = kFail;
        }
    }
    // Textures are filled once; the copy is not kept.
    lockPixels_.clear();
    lockPixels_.shrink_to_fit();
    return result;
}
