#pragma once

// The offscreen frames: kFramesInFlight slots, each with its colour and depth
// images, framebuffer, command buffer, fence, a host-visible stream ring for
// the frame's uniforms and dynamic vertices, and once needed a read-back
// buffer. A frame is recorded into one slot inside one render pass; Present
// submits it and moves to the next slot, waiting only for that slot's
// previous frame. The presented slot's colour image stays readable until it
// is drawn again.
//
// The frames also own what lives beside them: the batch of uploads (run
// before a frame is submitted) and the objects released while a frame may
// still use them (destroyed once it is done).
//
// With a window (ShowIn), Present also blits the frame into the window's
// swapchain (VulkanSwapchain) in the same submission, and each frame begins
// at the window's drawable size: the targets are made again when it changed.
//
// A frame that begins with a clear of the whole target clears through the
// render pass's load operations (BeginCleared), so the last frame's pixels
// are never loaded only to be overwritten.
//
// The colour target is B8G8R8A8 whose alpha is never written and reads as 1,
// like an X8R8G8B8 back buffer.

#include <vulkan/vulkan.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/Device.h"
#include "platform/vulkan/VulkanFrameTimestamps.h"
#include "platform/vulkan/VulkanMemory.h"
#include "platform/vulkan/VulkanReleases.h"
#include "platform/vulkan/VulkanSwapchain.h"
#include "platform/vulkan/VulkanUploads.h"

class VulkanContext;

class VulkanFrames {
  public:
    static constexpr std::uint32_t kFramesInFlight = 2;
    static constexpr VkDeviceSize kStreamBytes = 16u << 20;
    static constexpr VkFormat kColorFormat = VK_FORMAT_B8G8R8A8_UNORM;

    explicit VulkanFrames(VulkanContext& context);
    ~VulkanFrames();
    VulkanFrames(const VulkanFrames&) = delete;
    VulkanFrames& operator=(const VulkanFrames&) = delete;

    bool Create(std::uint32_t width, std::uint32_t height, Format depthFormat);
    // Presents the frames in `window` too, whose surface the context made;
    // VK_SUCCESS or the error that stopped the swapchain.
    VkResult ShowIn(SDL_Window* window, bool presentAtOnce);
    // Null when the frames are only read back.
    const VulkanSwapchain* Swapchain() const { return swapchain_.get(); }

    // The render pass that loads both attachments; the clearing ones are
    // compatible with it, so pipelines and framebuffers serve all of them.
    VkRenderPass RenderPass() const { return renderPasses_[0]; }
    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    int DepthBits() const { return depthBits_; }

    // The current frame's command buffer inside its render pass (begun on
    // the first call of a frame).
    VkCommandBuffer Commands();
    // Begins the current frame clearing the attachments given (null: loaded)
    // and returns true; false when the frame has begun already.
    bool BeginCleared(const VkClearColorValue* color, const VkClearDepthStencilValue* depth);
    // Copies `size` bytes into the current frame's stream at `alignment`;
    // the offset in StreamBuffer(), or kNoRoom when the frame's stream is full.
    static constexpr VkDeviceSize kNoRoom = ~VkDeviceSize(0);
    VkDeviceSize Stream(const void* data, VkDeviceSize size, VkDeviceSize alignment);
    VkBuffer StreamBuffer() const { return slots_[current_].stream.Get(); }
    // Counts frames: the serial of the frame being recorded now.
    std::uint64_t Serial() const { return serial_; }

    // Submits the frame and readies the next slot. A submission or wait that
    // fails ends the process (VulkanLoss.h); the result is the present's.
    VkResult Present();
    // The last presented frame as B, G, R, A bytes, rows top first, alpha 255.
    VkResult ReadPresented(std::uint8_t* pixels);

    // From now on each frame is also copied into its slot's read-back buffer
    // as it ends, so that reading it back (KeptFrame) waits for nothing more
    // than the frames in flight do. False when the buffers cannot be had.
    bool KeepEachFrame(bool keep);
    // The pixels of presented frame `serial` (B, G, R, A, rows top first,
    // alpha undefined), once that frame is done: waits for it when it is the
    // last one submitted. Null when it was not kept or its slot has been
    // drawn again since (or, with `result` set, when waiting failed).
    const std::uint8_t* KeptFrame(std::uint64_t serial, VkResult& result);

    VulkanUploads& Uploads() { return uploads_; }
    // Each frame's start and end on the GPU, while a GpuFrameTimer runs.
    VulkanFrameTimestamps& Timestamps() { return timestamps_; }
    // Hands the objects over to be destroyed once no frame that may use them
    // is in flight: the frame being recorded (or the next one, when the
    // uploads it waits for are pending) or the last one submitted.
    void ReleaseLater(VulkanBuffer& buffer);
    void ReleaseLater(VulkanImage& image);
    void ReleaseLater(VkPipeline pipeline);
    // Objects handed over and not destroyed yet.
    std::size_t ReleasesWaiting() const { return releases_.Waiting(); }

  private:
    struct Slot {
        VulkanImage color;
        VulkanImage depth;
        VkFramebuffer framebuffer = VK_NULL_HANDLE;
        VkCommandBuffer commands = VK_NULL_HANDLE;
        VkFence fence = VK_NULL_HANDLE;
        VkSemaphore acquired = VK_NULL_HANDLE; // the swapchain image this frame shows
        VulkanBuffer stream;
        VkDeviceSize streamUsed = 0;
        bool recording = false;
        VulkanBuffer readback;        // made on the first read-back
        std::uint64_t keptSerial = 0; // the frame whose pixels `readback` holds (0: none)
    };

    // Clears on load (bit 0: colour, bit 1: depth) or loads.
    static constexpr std::uint32_t kClearColor = 1;
    static constexpr std::uint32_t kClearDepth = 2;
    bool CreateRenderPass(std::uint32_t clears, VkRenderPass& pass);
    bool CreateSlot(Slot& slot);
    // The slot's colour and depth images and framebuffer at the frames' size,
    // black and far.
    bool CreateTargets(Slot& slot);
    void DestroyTargets(Slot& slot);
    // Begins the current slot's commands and render pass.
    void Begin(std::uint32_t clears, const VkClearValue (&values)[2]);
    // Makes the targets again at the window's drawable size when that changed
    // (a window of no size keeps them); false when they could not be made.
    bool FollowWindowSize();
    // Ends and submits the current slot's commands, blitting them into the
    // window when it has an image; the present's result in `presented`.
    VkResult Submit(Slot& slot, VkResult& presented);
    // The slot of frame `serial`, one of the last kFramesInFlight.
    Slot& SlotOf(std::uint64_t serial);
    // Records the copy of the slot's colour image into its read-back buffer.
    void RecordKeep(VkCommandBuffer commands, Slot& slot);
    bool MakeReadback(Slot& slot);
    std::uint64_t LastUse() const;
    // Destroys the released objects no frame can use any more, finding out
    // without waiting whether the last frame submitted is done.
    void RetireDone();

    VulkanContext& context_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    int depthBits_ = 24;
    VkFormat depthFormat_ = VK_FORMAT_UNDEFINED;
    std::array<VkRenderPass, 4> renderPasses_{}; // by clears
    std::array<Slot, kFramesInFlight> slots_;
    std::uint32_t current_ = 0;
    std::uint64_t serial_ = 1;
    // Every frame up to this one is known to be done.
    std::uint64_t completed_ = 0;
    bool keepEachFrame_ = false;
    VulkanUploads uploads_;
    VulkanReleases releases_;
    VulkanFrameTimestamps timestamps_;
    std::unique_ptr<VulkanSwapchain> swapchain_;
};
