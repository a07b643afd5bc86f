/*
 * Times frames on the GPU with one pair of timestamp queries per ring slot. Began takes a free
 * slot and writes the start, Ending writes the end, and Submitted counts the pair to the ring only
 * if the frame reached the queue; they must come in that order for each frame. FrameEnd and Finish
 * then turn finished pairs into milliseconds. VulkanGpuFrameTimer reaches all this through a
 * shared link and checks on each call that the frames still exist.
 */
#include "platform/vulkan/VulkanFrameTimestamps.h"

#include <vector>

#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanFrames.h"
#include "platform/vulkan/VulkanResources.h"

namespace {
constexpr std::uint32_t kQueriesPerSlot = 2; // start, end
} // namespace

VulkanFrameTimestamps::VulkanFrameTimestamps(const VulkanContext& context)
    : device_(context.Device()) {
    std::uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(context.Physical(), &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(context.Physical(), &count, families.data());
    // The count of timestamp bits belongs to the queue family, not the device; 0 means this queue
    // cannot write timestamps, and no pool is made.
    const std::uint32_t bits =
        context.QueueFamily() < count ? families[context.QueueFamily()].timestampValidBits : 0;
    if (bits == 0) {
        return;
    }
    VkQueryPoolCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO;
    info.queryType = VK_QUERY_TYPE_TIMESTAMP;
    info.queryCount = static_cast<std::uint32_t>(kGpuTimerSlots) * kQueriesPerSlot;
    if (vkCreateQueryPool(device_, &info, nullptr, &pool_) != VK_SUCCESS) {
        pool_ = VK_NULL_HANDLE;
        return;
    }
    // A shift by 64 is undefined in C++, so the full width has its own case; 36 valid bits give a
    // mask of 2^36 - 1.
    tickMask_ = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    // timestampPeriod is in nanoseconds per tick: with a period of 1, 2,000,000 ticks are 2 ms.
    msPerTick_ = static_cast<double>(context.Properties().limits.timestampPeriod) / 1.0e6;
}

VulkanFrameTimestamps::~VulkanFrameTimestamps() {
    if (pool_ != VK_NULL_HANDLE) {
        vkDestroyQueryPool(device_, pool_, nullptr);
    }
}

void VulkanFrameTimestamps::Start() noexcept {
    ring_.Start();
    running_ = Available();
    timing_ = false;
}

void VulkanFrameTimestamps::Stop() noexcept {
    running_ = false;
    timing_ = false;
}

void VulkanFrameTimestamps::Began(VkCommandBuffer commands) noexcept {
    if (!running_) {
        return;
    }
    // With no free slot the frame goes untimed; the recording never waits for old results.
    const std::optional<std::size_t> slot = ring_.FreeSlot();
    timing_ = slot.has_value();
    if (!timing_) {
        return;
    }
    slot_ = *slot;
    // Slot 3 has queries 6 (start) and 7 (end). A query must be reset before it is written again,
    // and the reset is not allowed inside a render pass.
    const auto first = static_cast<std::uint32_t>(slot_) * kQueriesPerSlot;
    vkCmdResetQueryPool(commands, pool_, first, kQueriesPerSlot);
    vkCmdWriteTimestamp(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, pool_, first);
}

void VulkanFrameTimestamps::Ending(VkCommandBuffer commands) noexcept {
    if (timing_) {
        vkCmdWriteTimestamp(commands, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, pool_,
                            static_cast<std::uint32_t>(slot_) * kQueriesPerSlot + 1);
    }
}

void VulkanFrameTimestamps::Submitted(bool submitted) noexcept {
    // A pair never submitted would never be written: it is not waited for.
    if (timing_ && submitted) {
        ring_.Ended();
    }
    timing_ = false;
}

std::size_t VulkanFrameTimestamps::Collect(std::span<GpuFrameTime, kGpuTimerSlots> ready,
                                           bool wait) noexcept {
    return ring_.Collect(ready, wait, [this](std::size_t slot, bool waiting, double& ms) {
        std::uint64_t ticks[kQueriesPerSlot] = {};
        const VkQueryResultFlags flags =
            VK_QUERY_RESULT_64_BIT | (waiting ? VK_QUERY_RESULT_WAIT_BIT : 0);
        if (vkGetQueryPoolResults(
                device_, pool_, static_cast<std::uint32_t>(slot) * kQueriesPerSlot, kQueriesPerSlot,
                sizeof ticks, ticks, sizeof ticks[0], flags) != VK_SUCCESS) {
            return false; // VK_NOT_READY, or the device is lost
        }
        // The mask keeps the difference right when the counter wraps between the two: with 36
        // bits, a start of 2^36 - 10 and an end of 5 give 15 ticks.
        ms = static_cast<double>((ticks[1] - ticks[0]) & tickMask_) * msPerTick_;
        return true;
    });
}

std::size_t
VulkanFrameTimestamps::FrameEnd(std::span<GpuFrameTime, kGpuTimerSlots> ready) noexcept {
    if (!running_) {
        return 0;
    }
    ring_.NextFrame();
    return Collect(ready, false);
}

std::size_t VulkanFrameTimestamps::Finish(std::span<GpuFrameTime, kGpuTimerSlots> ready) {
    // Read before Stop clears it. Stop comes first so that no new frame is timed, then the pairs
    // still under way are waited for.
    const bool running = running_;
    Stop();
    return running ? Collect(ready, true) : 0;
}

VulkanGpuFrameTimer::VulkanGpuFrameTimer(std::shared_ptr<VulkanResourceLink> link)
    : link_(std::move(link)) {}

VulkanGpuFrameTimer::~VulkanGpuFrameTimer() {
    // The frames outlive this timer in the usual case, so they are told to write no more
    // timestamps.
    if (VulkanFrameTimestamps* timestamps = Timestamps()) {
        timestamps->Stop();
    }
}

VulkanFrameTimestamps* VulkanGpuFrameTimer::Timestamps() const {
    return link_->frames != nullptr ? &link_->frames->Timestamps() : nullptr;
}

void VulkanGpuFrameTimer::Start() noexcept {
    if (VulkanFrameTimestamps* timestamps = Timestamps()) {
        timestamps->Start();
    }
}

std::size_t VulkanGpuFrameTimer::FrameEnd(std::span<GpuFrameTime, kGpuTimerSlots> ready) noexcept {
    VulkanFrameTimestamps* timestamps = Timestamps();
    return timestamps != nullptr ? timestamps->FrameEnd(ready) : 0;
}

std::size_t VulkanGpuFrameTimer::Finish(std::span<GpuFrameTime, kGpuTimerSlots> ready) {
    VulkanFrameTimestamps* timestamps = Timestamps();
    return timestamps != nullptr ? timestamps->Finish(ready) : 0;
}
