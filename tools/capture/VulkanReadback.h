#pragma once

// Reads presented frames back from the Vulkan device without a wait of their
// own: each frame is copied into its slot's read-back buffer as it ends
// (VulkanFrames::KeepEachFrame), and frame k, collected after frame k+1 has
// been presented, is already done then (Present waited for it). Only the
// last frame is waited for.

#include <array>
#include <cstdint>

#include "FrameReadback.h"

class VulkanFrames;

class VulkanReadback final : public FrameReadback {
  public:
    VulkanReadback() = default;
    ~VulkanReadback() override;
    VulkanReadback(const VulkanReadback&) = delete;
    VulkanReadback& operator=(const VulkanReadback&) = delete;

    // False unless the current device is a Vulkan device of this size.
    bool Create(int width, int height) override;
    void Start(int index) override;
    bool Finish(int index, std::uint8_t* pixels) override;

  private:
    VulkanFrames* frames_ = nullptr;
    std::array<std::uint64_t, 2> serials_{}; // the frame each buffer names
};
