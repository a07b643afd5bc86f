#pragma once

// Each frame's GPU time on Vulkan: a timestamp at the start and at the end
// of the frame's command buffer, in a ring of query pairs (GpuTimerRing)
// whose results are asked for without waiting. The frames (VulkanFrames) own
// the pool and write the timestamps while a GpuFrameTimer is running; the
// timer the device hands out (VulkanGpuFrameTimer) only starts, reads and
// stops them, so it may outlive the device.

#include <vulkan/vulkan.h>

#include <cstdint>
#include <memory>

#include "platform/GpuFrameTimer.h"
#include "platform/GpuTimerRing.h"

class VulkanContext;
struct VulkanResourceLink;

class VulkanFrameTimestamps {
  public:
    // No pool when the graphics queue writes no timestamps.
    explicit VulkanFrameTimestamps(const VulkanContext& context);
    ~VulkanFrameTimestamps();
    VulkanFrameTimestamps(const VulkanFrameTimestamps&) = delete;
    VulkanFrameTimestamps& operator=(const VulkanFrameTimestamps&) = delete;

    bool Available() const { return pool_ != VK_NULL_HANDLE; }

    // The timer's side (GpuFrameTimer's meaning). A frame whose commands
    // began before Start goes untimed.
    void Start() noexcept;
    std::size_t FrameEnd(std::span<GpuFrameTime, kGpuTimerSlots> ready) noexcept;
    std::size_t Finish(std::span<GpuFrameTime, kGpuTimerSlots> ready);
    void Stop() noexcept;

    // The frames' side: right after a frame's command buffer begins (outside
    // any render pass), right before it ends, and after its submission.
    void Began(VkCommandBuffer commands) noexcept;
    void Ending(VkCommandBuffer commands) noexcept;
    void Submitted(bool submitted) noexcept;

  private:
    std::size_t Collect(std::span<GpuFrameTime, kGpuTimerSlots> ready, bool wait) noexcept;

    VkDevice device_ = VK_NULL_HANDLE;
    VkQueryPool pool_ = VK_NULL_HANDLE;
    double msPerTick_ = 0.0;
    std::uint64_t tickMask_ = 0;
    GpuTimerRing ring_;
    bool running_ = false; // a timer is running
    bool timing_ = false;  // the frame being recorded wrote its start
    std::size_t slot_ = 0; // its slot
};

// The GpuFrameTimer VulkanDevice::MakeGpuFrameTimer hands out; does nothing
// once the device is gone.
class VulkanGpuFrameTimer final : public GpuFrameTimer {
  public:
    explicit VulkanGpuFrameTimer(std::shared_ptr<VulkanResourceLink> link);
    ~VulkanGpuFrameTimer() override;
    VulkanGpuFrameTimer(const VulkanGpuFrameTimer&) = delete;
    VulkanGpuFrameTimer& operator=(const VulkanGpuFrameTimer&) = delete;

    void Start() noexcept override;
    std::size_t FrameEnd(std::span<GpuFrameTime, kGpuTimerSlots> ready) noexcept override;
    std::size_t Finish(std::span<GpuFrameTime, kGpuTimerSlots> ready) override;

  private:
    VulkanFrameTimestamps* Timestamps() const;

    std::shared_ptr<VulkanResourceLink> link_;
};
