// Frames the Vulkan device keeps for reading back (the video export): each
// frame is read back one frame later, from its own slot, in order, and the
// last one after waiting for it; a frame whose slot has been drawn again is
// no longer offered. Frames are copied only when asked to.

#include <gtest/gtest.h>

#include "platform/vulkan/VulkanDevice.h"
#include "platform/vulkan/VulkanDeviceFactory.h"
#include "tests/support/VulkanDeviceFixture.h"

namespace {

using VulkanKeptFrames = VulkanDeviceFixture;

// The packed ARGB colour of the kept frame's pixel (x, y), rows top first.
std::uint32_t KeptPixel(const std::uint8_t* frame, int x, int y, int width) {
    std::uint32_t bgra = 0;
    std::memcpy(&bgra, frame + (static_cast<std::size_t>(y) * width + x) * 4, 4);
    return bgra;
}

TEST_F(VulkanKeptFrames, EachFrameReadsBackAfterTheNextOneInOrder) {
    VulkanFrames& frames = VulkanBackendOf(device_.get())->Frames();
    ASSERT_TRUE(frames.KeepEachFrame(true));
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                     0xFF00FFFFu};
    std::vector<std::uint64_t> serials;
    VkResult result = VK_SUCCESS;
    for (std::uint32_t colour : colours) {
        Begin(colour);
        D().EndScene();
        ASSERT_TRUE(Succeeded(D().Present()));
        serials.push_back(frames.Serial() - 1);
        if (serials.size() < 2) {
            continue;
        }
        SCOPED_TRACE(serials.size());
        const std::size_t previous = serials.size() - 2;
        const std::uint8_t* kept = frames.KeptFrame(serials[previous], result);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(RgbNear(KeptPixel(kept, 0, 0, kSize), colours[previous], 0));
        EXPECT_TRUE(RgbNear(KeptPixel(kept, kSize - 1, kSize - 1, kSize), colours[previous], 0));
    }
    // The last frame, waited for.
    const std::uint8_t* last = frames.KeptFrame(serials.back(), result);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(RgbNear(KeptPixel(last, 5, 7, kSize), colours[std::size(colours) - 1], 0));
    CaptureFront(); // the front-buffer read takes the kept copy
    EXPECT_TRUE(RgbNear(Pixel(5, 7), colours[std::size(colours) - 1], 0));
    // Its slot has shown a later frame since, and a frame not presented yet.
    EXPECT_EQ(frames.KeptFrame(serials[serials.size() - 3], result), nullptr);
    EXPECT_EQ(frames.KeptFrame(frames.Serial(), result), nullptr);
    EXPECT_EQ(result, VK_SUCCESS);
}

TEST_F(VulkanKeptFrames, FramesAreNotKeptUnlessAsked) {
    VulkanFrames& frames = VulkanBackendOf(device_.get())->Frames();
    Begin(0xFFFF0000u);
    D().EndScene();
    ASSERT_TRUE(Succeeded(D().Present()));
    VkResult result = VK_SUCCESS;
    EXPECT_EQ(frames.KeptFrame(frames.Serial() - 1, result), nullptr);
    CaptureFront(); // copied when asked for
    EXPECT_TRUE(RgbNear(Pixel(10, 10), 0xFFFF0000u, 0));
}

} // namespace
