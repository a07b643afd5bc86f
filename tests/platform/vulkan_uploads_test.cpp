// The Vulkan device's uploads run in batches: what a scene fills before its
// first frame runs as one submission, each copy from its own bytes of the
// staging arena and after the ones before it (a texture's clear, then its
// pixels), also past the arena's size.

#include <gtest/gtest.h>

#include "platform/vulkan/VulkanDevice.h"
#include "platform/vulkan/VulkanDeviceFactory.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/VulkanDeviceFixture.h"

namespace {

class VulkanUploadBatch : public VulkanDeviceFixture {
  protected:
    VulkanUploads& Uploads() { return VulkanBackendOf(device_.get())->Frames().Uploads(); }
};

TEST_F(VulkanUploadBatch, TexturesFilledBeforeAFrameRunWithItOnce) {
    // Eight textures, one colour each, drawn side by side in eight columns.
    constexpr int kColumns = 8;
    const auto colourOf = [](int i) {
        return 0xFF000000u | (0x1Fu * (i + 1)) << 16 | (0xF0u - 0x1Eu * i);
    };
    std::vector<std::unique_ptr<Texture>> textures;
    const std::uint32_t before = Uploads().Runs();
    for (int i = 0; i < kColumns; ++i) {
        textures.push_back(
            MakeTexture(2, 2, Format::A8R8G8B8, std::vector<std::uint32_t>(4, colourOf(i))));
    }
    EXPECT_EQ(Uploads().Runs(), before);
    Begin();
    for (int i = 0; i < kColumns; ++i) {
        const float x0 = -1.0f + 2.0f * static_cast<float>(i) / kColumns;
        D().SetTexture(0, textures[i].get());
        Draw(ColorTexQuad(x0, -1, x0 + 2.0f / kColumns, 1, 0.5f, 0xFFFFFFFFu),
             Fvf::ColoredTexturedVertex);
    }
    D().EndScene();
    ASSERT_TRUE(Succeeded(D().Present()));
    EXPECT_EQ(Uploads().Runs(), before + 1);
    CaptureFront();
    for (int i = 0; i < kColumns; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(RgbNear(Pixel(kSize * i / kColumns + 4, 32), colourOf(i), 0));
    }
}

TEST_F(VulkanUploadBatch, LevelsReadBackWhatWasWrittenPastTheArenasSize) {
    // Five 4 MB textures fill the arena more than once; the last is larger
    // than the arena. Each texel says which texture and where it is.
    const struct {
        std::uint32_t width, height;
    } sizes[] = {{1024, 1024}, {1024, 1024}, {1024, 1024}, {1024, 1024}, {2304, 2048}};
    const auto texel = [](std::uint32_t texture, std::uint32_t i) {
        return (texture << 28) ^ (i * 2654435761u);
    };
    std::vector<std::unique_ptr<Texture>> textures;
    for (std::uint32_t t = 0; t < std::size(sizes); ++t) {
        std::vector<std::uint32_t> pixels(sizes[t].width * sizes[t].height);
        for (std::uint32_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = texel(t, i);
        }
        textures.push_back(MakeTexture(sizes[t].width, sizes[t].height, Format::A8R8G8B8, pixels));
    }
    ASSERT_GT(VkDeviceSize(2304) * 2048 * 4, VulkanUploads::kArenaBytes);
    for (std::uint32_t t = 0; t < std::size(sizes); ++t) {
        SCOPED_TRACE(t);
        LockedRect rect;
        ASSERT_TRUE(Succeeded(textures[t]->LockRect(0, rect, LockFlags::ReadOnly)));
        std::uint32_t wrong = 0;
        for (std::uint32_t y = 0; y < sizes[t].height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(rect.bits) + std::size_t(y) * rect.pitch);
            for (std::uint32_t x = 0; x < sizes[t].width; ++x) {
                wrong += row[x] != texel(t, y * sizes[t].width + x);
            }
        }
        EXPECT_EQ(wrong, 0u);
        ASSERT_TRUE(Succeeded(textures[t]->UnlockRect(0)));
    }
}

} // namespace
