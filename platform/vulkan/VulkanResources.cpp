/*
 * Moves vertex and texel data between CPU memory and Vulkan objects. Static buffers and texture
 * levels go through Staged, which takes staging room from the frames' uploads and has the caller
 * record the copy; writes stay in the batch, while reads flush it to get their bytes. Dynamic
 * buffers skip this: Source copies them into the frame's stream when a draw needs them. Both
 * destructors look at the shared link to learn whether the device still exists.
 */
#include "platform/vulkan/VulkanResources.h"

#include <algorithm>
#include <cstring>

#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanFrames.h"

namespace {
constexpr VkDeviceSize kVertexAlignment = 16;

// A copy through `size` bytes of the uploads' staging arena, recorded by
// `record`: `in` (if given) is put into them before; `out` (if given) is
// read from them after the batch has run.
template <typename Record>
bool Staged(VulkanUploads& uploads, VkDeviceSize size, const std::uint8_t* in, std::uint8_t* out,
            Record record) {
    VulkanUploads::Staging staging;
    if (!uploads.Stage(size, staging)) {
        return false;
    }
    // Filling the bytes before recording is enough, as the GPU reads them when the batch runs.
    if (in != nullptr) {
        std::memcpy(staging.bytes, in, size);
    }
    record(staging.commands, staging.buffer, staging.offset);
    // A write is done once recorded, so true here does not mean that the GPU has copied anything
    // yet.
    if (out == nullptr) {
        return true;
    }
    // The staging bytes hold the result only after the GPU has run the copy, so a read costs a
    // wait for the whole batch.
    if (uploads.Flush() != VK_SUCCESS) {
        return false;
    }
    std::memcpy(out, staging.bytes, size);
    return true;
}
} // namespace

// ---------------------------------------------------------------- vertex buffers

VulkanVertexBuffer::VulkanVertexBuffer(std::shared_ptr<VulkanResourceLink> link,
                                       std::uint32_t length, std::uint32_t usage, std::uint32_t fvf)
    : HostVertexBuffer(length, usage, fvf), link_(std::move(link)) {
    if (!Dynamic()) {
        // Vulkan does not allow a buffer of size 0, so a length of 0 gets one byte. WriteStore
        // needs the transfer destination usage and ReadStore the transfer source usage.
        buffer_ =
            VulkanBuffer(*link_->context, std::max(length, 1u),
                         VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT |
                             VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                         VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    }
}

VulkanVertexBuffer::~VulkanVertexBuffer() {
    // With the device gone the handles can no longer be destroyed, so they are just let go.
    // Otherwise a frame in flight may still read the buffer, and the frames destroy it later.
    if (link_->context == nullptr) {
        buffer_.Abandon();
    } else {
        link_->frames->ReleaseLater(buffer_);
    }
}

bool VulkanVertexBuffer::Valid() const {
    // A dynamic buffer has no device buffer of its own, so there is no allocation that could have
    // failed.
    return Dynamic() || static_cast<bool>(buffer_);
}

void VulkanVertexBuffer::ReadStore(std::uint32_t offset, std::uint32_t size, std::uint8_t* out) {
    Staged(link_->frames->Uploads(), size, nullptr, out,
           [&](VkCommandBuffer commands, VkBuffer staging, VkDeviceSize at) {
               // The fields are source offset, destination offset and size; WriteStore swaps the
               // first two.
               const VkBufferCopy region{offset, at, size};
               vkCmdCopyBuffer(commands, buffer_.Get(), staging, 1, &region);
           });
}

bool VulkanVertexBuffer::WriteStore(const Write& write) {
    if (Dynamic()) {
        streamSerial_ = 0; // streamed again by its next draw
        return true;
    }
    return Staged(link_->frames->Uploads(), write.size, write.bytes, nullptr,
                  [&](VkCommandBuffer commands, VkBuffer staging, VkDeviceSize at) {
                      const VkBufferCopy region{at, write.offset, write.size};
                      vkCmdCopyBuffer(commands, staging, buffer_.Get(), 1, &region);
                  });
}

bool VulkanVertexBuffer::Source(VkBuffer& buffer, VkDeviceSize& offset) {
    if (!Dynamic()) {
        buffer = buffer_.Get();
        offset = 0;
        return true;
    }
    VulkanFrames& frames = *link_->frames;
    // If the current serial is 8 and the contents were streamed in 8, that copy serves further
    // draws. A 7 (an earlier frame) or a 0 (written since) makes a new copy.
    if (streamSerial_ != frames.Serial()) {
        const VkDeviceSize at = frames.Stream(Contents(), Length(), kVertexAlignment);
        // The serial and offset stay as they were, so a later call tries to stream again.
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
    : HostTexture(width, height, levels, format), link_(std::move(link)) {
    VulkanImageDesc desc;
    desc.width = width;
    desc.height = height;
    desc.levels = levels;
    desc.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                 VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    // Only A8R8G8B8 keeps its alpha; the other formats are marked opaque.
    desc.opaque = format != Format::A8R8G8B8;
    image_ = VulkanImage(*link_->context, desc);
    // Valid reports the failure; no commands may be recorded for an image that does not exist.
    if (!image_) {
        return;
    }
    // Every level readable from the start (black until written).
    VkCommandBuffer commands = link_->frames->Uploads().Commands();
    TransitionImage(commands, image_.Get(), VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    const VkClearColorValue zero{};
    const VkImageSubresourceRange all{VK_IMAGE_ASPECT_COLOR_BIT, 0, levels, 0, 1};
    vkCmdClearColorImage(commands, image_.Get(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1,
                         &all);
    // CopyLevel names this layout as the one a level is in before a copy, so the image has to be
    // left in it.
    TransitionImage(commands, image_.Get(), VK_IMAGE_ASPECT_COLOR_BIT,
                    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
}

VulkanTexture::~VulkanTexture() {
    if (link_->context == nullptr) {
        image_.Abandon();
    } else {
        link_->frames->ReleaseLater(image_);
    }
}

bool VulkanTexture::ReadLevel(std::uint32_t level, std::uint8_t* pixels) {
    return CopyLevel(level, nullptr, pixels);
}

bool VulkanTexture::WriteLevel(std::uint32_t level, const std::uint8_t* pixels) {
    return CopyLevel(level, pixels, nullptr);
}

// One of `in` and `out` is null, and `in` decides the direction. The row length and image height
// in `region` stay 0, which tells Vulkan that the rows are tightly packed.
bool VulkanTexture::CopyLevel(std::uint32_t level, const std::uint8_t* in, std::uint8_t* out) {
    const bool upload = in != nullptr;
    VkBufferImageCopy region{};
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
    region.imageExtent = {LevelWidth(level), LevelHeight(level), 1};
    const VkImageLayout transfer =
        upload ? VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL : VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    // Four bytes per texel whatever the format: a 64 by 32 level takes 8192 bytes.
    const VkDeviceSize bytes = VkDeviceSize(LevelWidth(level)) * LevelHeight(level) * 4;
    return Staged(
        link_->frames->Uploads(), bytes, in, out,
        [&](VkCommandBuffer commands, VkBuffer staging, VkDeviceSize at) {
            // Known only now, because Staged finds the room in the arena before it calls this.
            region.bufferOffset = at;
            // Just this level changes layout; the others stay readable by shaders.
            TransitionImage(commands, image_.Get(), VK_IMAGE_ASPECT_COLOR_BIT,
                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, transfer, level, 1);
            if (upload) {
                vkCmdCopyBufferToImage(commands, staging, image_.Get(), transfer, 1, &region);
            } else {
                vkCmdCopyImageToBuffer(commands, image_.Get(), transfer, staging, 1, &region);
            }
            // Back to the layout that draws and the next copy expect.
            TransitionImage(commands, image_.Get(), VK_IMAGE_ASPECT_COLOR_BIT, transfer,
                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, level, 1);
        });
}
