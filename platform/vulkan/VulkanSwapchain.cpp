/*
 * Shows finished offscreen images in a window through a swapchain that is rebuilt when it no
 * longer fits. A frame calls Acquire, RecordBlit and Present in that order and passes the image
 * index from the first to the other two. Acquire and Present note a stale swapchain in stale_, and
 * the next Acquire rebuilds it before asking for an image. Present waits on the semaphore in
 * rendered_ that has the image's index, so the frame's submission must signal that same one.
 */
#include "platform/vulkan/VulkanSwapchain.h"

#include <SDL_vulkan.h>

#include <algorithm>

#include "platform/vulkan/VulkanContext.h"
#include "platform/vulkan/VulkanMemory.h"

namespace {
// Suboptimal is a success code: the image can still be used, but the swapchain no longer matches
// the surface exactly and is worth rebuilding.
bool IsStale(VkResult result) {
    return result == VK_ERROR_OUT_OF_DATE_KHR || result == VK_SUBOPTIMAL_KHR;
}

// The frame's submission waits for the acquire at the transfer stage, so the
// image's first layout change waits there too.
constexpr ImageUse kAcquired{0, VK_PIPELINE_STAGE_TRANSFER_BIT};
constexpr ImageUse kBlitTarget{VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT};
// Presentation is ordered by a semaphore, so no access or later stage has to be named here.
constexpr ImageUse kPresented{0, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT};
} // namespace

const char* PresentModeName(VkPresentModeKHR mode) {
    switch (mode) {
    case VK_PRESENT_MODE_FIFO_KHR:
        return "fifo";
    case VK_PRESENT_MODE_MAILBOX_KHR:
        return "mailbox";
    case VK_PRESENT_MODE_IMMEDIATE_KHR:
        return "immediate";
    default:
        return "other";
    }
}

VulkanSwapchain::~VulkanSwapchain() {
    const VkDevice device = context_.Device();
    // The queue may still be using the semaphores and images, and Vulkan forbids destroying them
    // until it has finished.
    vkDeviceWaitIdle(device);
    for (VkSemaphore semaphore : rendered_) {
        vkDestroySemaphore(device, semaphore, nullptr);
    }
    if (swapchain_ != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(device, swapchain_, nullptr);
    }
}

VkPresentModeKHR VulkanSwapchain::ChooseMode() const {
    if (!presentAtOnce_) {
        return VK_PRESENT_MODE_FIFO_KHR; // every device has it
    }
    std::uint32_t count = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(context_.Physical(), context_.Surface(), &count,
                                              nullptr);
    std::vector<VkPresentModeKHR> modes(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(context_.Physical(), context_.Surface(), &count,
                                              modes.data());
    // Mailbox comes first because it does not tear. A surface that offers fifo and immediate gets
    // immediate; one with neither wanted mode falls back to fifo.
    for (VkPresentModeKHR wanted : {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}) {
        if (std::find(modes.begin(), modes.end(), wanted) != modes.end()) {
            return wanted;
        }
    }
    return VK_PRESENT_MODE_FIFO_KHR;
}

// Takes the first of the two 8-bit UNORM formats in the surface's own order, else the surface's
// first format. An empty list gives VK_FORMAT_UNDEFINED, which Build reports as an error.
VkSurfaceFormatKHR VulkanSwapchain::ChooseFormat() const {
    std::uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(context_.Physical(), context_.Surface(), &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(context_.Physical(), context_.Surface(), &count,
                                         formats.data());
    // The offscreen frames' own format, so that the blit converts nothing
    // (an sRGB image would re-encode the colours).
    for (const VkSurfaceFormatKHR& format : formats) {
        if (format.format == VK_FORMAT_B8G8R8A8_UNORM ||
            format.format == VK_FORMAT_R8G8B8A8_UNORM) {
            return format;
        }
    }
    return formats.empty() ? VkSurfaceFormatKHR{VK_FORMAT_UNDEFINED, {}} : formats[0];
}

VkResult VulkanSwapchain::Build() {
    const VkDevice device = context_.Device();
    // The old swapchain is destroyed below, so no submitted work may still be using its images.
    vkDeviceWaitIdle(device);
    stale_ = false;
    VkSurfaceCapabilitiesKHR caps;
    VkResult result =
        vkGetPhysicalDeviceSurfaceCapabilitiesKHR(context_.Physical(), context_.Surface(), &caps);
    if (result != VK_SUCCESS) {
        return result;
    }
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    VkExtent2D extent = caps.currentExtent;
    // This value means that the surface takes its size from the swapchain, so the window's
    // drawable size is used within the surface's limits. The max with 0 keeps a negative size from
    // becoming a huge unsigned one.
    if (extent.width == UINT32_MAX) {
        extent = {std::clamp(static_cast<std::uint32_t>(std::max(width, 0)),
                             caps.minImageExtent.width, caps.maxImageExtent.width),
                  std::clamp(static_cast<std::uint32_t>(std::max(height, 0)),
                             caps.minImageExtent.height, caps.maxImageExtent.height)};
    }
    const VkSurfaceFormatKHR format = ChooseFormat();
    // A minimised window can have a zero extent, for which no swapchain can be made. That is no
    // error: extent_ becomes zero and Acquire answers VK_NOT_READY. A surface whose images cannot
    // be a transfer destination goes the same way, as RecordBlit could not write to them.
    if (extent.width == 0 || extent.height == 0 || format.format == VK_FORMAT_UNDEFINED ||
        (caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT) == 0) {
        extent_ = {0, 0};
        return format.format == VK_FORMAT_UNDEFINED ? VK_ERROR_FORMAT_NOT_SUPPORTED : VK_SUCCESS;
    }
    mode_ = ChooseMode();
    VkSwapchainCreateInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    info.surface = context_.Surface();
    // One image above the minimum makes it less likely that an acquire has to wait. A maximum of 0
    // means no limit: minimum 2 and maximum 0 give 3, while minimum 3 and maximum 3 stay at 3.
    info.minImageCount = caps.minImageCount + 1;
    if (caps.maxImageCount != 0) {
        info.minImageCount = std::min(info.minImageCount, caps.maxImageCount);
    }
    info.imageFormat = format.format;
    info.imageColorSpace = format.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    // A number ANDed with its two's complement negative keeps its lowest set bit: binary 1100
    // gives 0100.
    if ((caps.supportedCompositeAlpha & info.compositeAlpha) == 0) {
        // The lowest bit the surface offers.
        info.compositeAlpha = static_cast<VkCompositeAlphaFlagBitsKHR>(
            caps.supportedCompositeAlpha & (~caps.supportedCompositeAlpha + 1));
    }
    info.presentMode = mode_;
    info.clipped = VK_TRUE;
    info.oldSwapchain = swapchain_;
    VkSwapchainKHR made = VK_NULL_HANDLE;
    result = vkCreateSwapchainKHR(device, &info, nullptr, &made);
    // The create call retires the old swapchain even when it fails, so it is destroyed in both
    // cases.
    if (swapchain_ != VK_NULL_HANDLE) {
        vkDestroySwapchainKHR(device, swapchain_, nullptr);
    }
    swapchain_ = made;
    // A zero extent after a failure differs from the size of a visible window, so the next Acquire
    // builds again.
    extent_ = result == VK_SUCCESS ? extent : VkExtent2D{0, 0};
    if (result != VK_SUCCESS) {
        return result;
    }
    // The driver may create more images than were asked for, so the count is read back.
    std::uint32_t count = 0;
    vkGetSwapchainImagesKHR(device, swapchain_, &count, nullptr);
    images_.resize(count);
    vkGetSwapchainImagesKHR(device, swapchain_, &count, images_.data());
    VkSemaphoreCreateInfo semaphore{};
    semaphore.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO;
    // Semaphores are kept across rebuilds and added only when short: going from 3 images to 4
    // makes one more, and going back to 3 leaves the fourth unused.
    while (rendered_.size() < count) {
        VkSemaphore made = VK_NULL_HANDLE;
        result = vkCreateSemaphore(device, &semaphore, nullptr, &made);
        if (result != VK_SUCCESS) {
            return result;
        }
        rendered_.push_back(made);
    }
    return VK_SUCCESS;
}

void VulkanSwapchain::WindowSize(int& width, int& height) const {
    SDL_Vulkan_GetDrawableSize(window_, &width, &height);
}

VkResult VulkanSwapchain::Acquire(VkSemaphore acquired, std::uint32_t& image) {
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // The size is compared as well because not every platform reports a resized window as out of
    // date.
    const bool resized = static_cast<std::uint32_t>(width) != extent_.width ||
                         static_cast<std::uint32_t>(height) != extent_.height;
    if (stale_ || resized || swapchain_ == VK_NULL_HANDLE) {
        if (const VkResult built = Build(); built != VK_SUCCESS) {
            return built;
        }
    }
    if (extent_.width == 0 || swapchain_ == VK_NULL_HANDLE) {
        return VK_NOT_READY;
    }
    const VkResult result = vkAcquireNextImageKHR(context_.Device(), swapchain_, UINT64_MAX,
                                                  acquired, VK_NULL_HANDLE, &image);
    // The rebuild waits for the next call. After VK_SUBOPTIMAL_KHR the caller does hold an image
    // and `acquired` will be signalled; after VK_ERROR_OUT_OF_DATE_KHR neither is true.
    if (IsStale(result)) {
        stale_ = true;
    }
    return result;
}

void VulkanSwapchain::RecordBlit(VkCommandBuffer commands, VkImage source, std::uint32_t width,
                                 std::uint32_t height, std::uint32_t image) const {
    const VkImage target = images_[image];
    // Starting from the undefined layout drops the old contents, which is fine because the blit
    // covers the whole image.
    ChangeColorLayout(commands, target, VK_IMAGE_LAYOUT_UNDEFINED,
                      VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kAcquired, kBlitTarget);
    VkImageBlit blit{};
    blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // The first corner of both boxes stays at zero, so the full source is stretched over the full
    // target, whatever their proportions.
    blit.srcOffsets[1] = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 1};
    blit.dstSubresource = blit.srcSubresource;
    blit.dstOffsets[1] = {static_cast<std::int32_t>(extent_.width),
                          static_cast<std::int32_t>(extent_.height), 1};
    const bool sameSize = width == extent_.width && height == extent_.height;
    // The source must already be in the transfer source layout; it is not changed here. At equal
    // sizes nearest copies texel for texel, while 640 by 480 shown at 1280 by 960 is smoothed by
    // linear.
    vkCmdBlitImage(commands, source, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, target,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit,
                   sameSize ? VK_FILTER_NEAREST : VK_FILTER_LINEAR);
    ChangeColorLayout(commands, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                      VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, kBlitTarget, kPresented);
}

VkResult VulkanSwapchain::Present(std::uint32_t image) {
    VkPresentInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
    info.waitSemaphoreCount = 1;
    // The semaphore belongs to the image and not to the frame, since presenting gives no sign of
    // when its wait is over. Acquiring the same image again shows that its semaphore is free.
    info.pWaitSemaphores = &rendered_[image];
    info.swapchainCount = 1;
    info.pSwapchains = &swapchain_;
    info.pImageIndices = &image;
    const VkResult result = vkQueuePresentKHR(context_.Queue(), &info);
    // For the caller this is no failure: at worst one frame is not shown, and the next Acquire
    // rebuilds.
    if (IsStale(result)) {
        stale_ = true;
        return VK_SUCCESS;
    }
    return result;
}
