/*
 * Collects presented frames by serial number. Create switches on frame keeping, Start notes which
 * frame an index stands for, and Finish copies that frame out, flipped.
 */
#include "VulkanReadback.h"

#include <cstring>

#include "platform/vulkan/VulkanDevice.h"
#include "platform/vulkan/VulkanDeviceFactory.h"
#include "shell/Globals.h"

VulkanReadback::~VulkanReadback() {
    // Only set once Create found a matching device, whose frames must still exist here.
    if (frames_ != nullptr) {
        frames_->KeepEachFrame(false);
    }
}

bool VulkanReadback::Create(int width, int height) {
    width_ = width;
    height_ = height;
    VulkanDevice* device = VulkanBackendOf(CurrentDevice());
    // Finish copies width_ x height_ pixels of four bytes, so the kept frames must have exactly
    // this size.
    if (device == nullptr || device->Frames().Width() != static_cast<std::uint32_t>(width) ||
        device->Frames().Height() != static_cast<std::uint32_t>(height)) {
        return false;
    }
    frames_ = &device->Frames();
    return frames_->KeepEachFrame(true);
}

void VulkanReadback::Start(int index) {
    serials_[index] = frames_->Serial() - 1; // the frame just presented
}

bool VulkanReadback::Finish(int index, std::uint8_t* pixels) {
    VkResult result = VK_SUCCESS;
    const std::uint8_t* kept = frames_->KeptFrame(serials_[index], result);
    if (kept == nullptr) {
        return false;
    }
    // The frame's rows come top first.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // The output is bottom row first: at height 720, kept row 0 lands in row 719.
    for (int y = 0; y < height_; ++y) {
        std::memcpy(pixels + static_cast<std::size_t>(height_ - 1 - y) * row,
                    kept + static_cast<std::size_t>(y) * row, row);
    }
    return true;
}
