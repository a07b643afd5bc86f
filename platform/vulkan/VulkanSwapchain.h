#pragma once

// The window's swapchain. Frames are drawn offscreen (VulkanFrames) and each
// presented frame is blitted into an acquired swapchain image, scaled to the
// window as the GL backend's frame blit is: the offscreen targets stay what
// read-backs and screenshots read, and the render pass and pipelines do not
// depend on the window's format or size. The swapchain is rebuilt when the
// window's drawable size changes and when acquire or present call it out of
// date or suboptimal.

#include <SDL.h>
#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

class VulkanContext;

// "fifo", "mailbox", "immediate" or "other".
const char* PresentModeName(VkPresentModeKHR mode);

class VulkanSwapchain {
  public:
    // `presentAtOnce`: mailbox or immediate presents (a benchmark), else FIFO.
    VulkanSwapchain(VulkanContext& context, SDL_Window* window, bool presentAtOnce)
        : context_(context), window_(window), presentAtOnce_(presentAtOnce) {}
    ~VulkanSwapchain();
    VulkanSwapchain(const VulkanSwapchain&) = delete;
    VulkanSwapchain& operator=(const VulkanSwapchain&) = delete;

    // Builds the swapchain at the window's drawable size (none while that is
    // empty). VK_SUCCESS or the error that stopped it.
    VkResult Build();

    // Acquires the next image, signalling `acquired`. VK_NOT_READY when there
    // is nothing to present to (a window of no size); a rebuild first when
    // the window's size changed or the last present asked for one.
    VkResult Acquire(VkSemaphore acquired, std::uint32_t& image);
    // Records the blit of `source` (in TRANSFER_SRC layout, width x height)
    // into `image`, leaving the image ready to present.
    void RecordBlit(VkCommandBuffer commands, VkImage source, std::uint32_t width,
                    std::uint32_t height, std::uint32_t image) const;
    // Signalled by the frame's submission, waited for by its present.
    VkSemaphore Rendered(std::uint32_t image) const { return rendered_[image]; }
    // Presents `image`; an out-of-date or suboptimal swapchain is rebuilt
    // before the next acquire. Returns the errors other than those.
    VkResult Present(std::uint32_t image);

    VkPresentModeKHR Mode() const { return mode_; }
    // The window's drawable size in pixels.
    void WindowSize(int& width, int& height) const;
    SDL_Window* Window() const { return window_; }

  private:
    VkPresentModeKHR ChooseMode() const;
    VkSurfaceFormatKHR ChooseFormat() const;

    VulkanContext& context_;
    SDL_Window* window_;
    bool presentAtOnce_;
    VkSwapchainKHR swapchain_ = VK_NULL_HANDLE;
    VkExtent2D extent_{0, 0};
    VkPresentModeKHR mode_ = VK_PRESENT_MODE_FIFO_KHR;
    std::vector<VkImage> images_;
    // One per image, kept across rebuilds: a present may still wait on one.
    std::vector<VkSemaphore> rendered_;
    bool stale_ = false;
};
