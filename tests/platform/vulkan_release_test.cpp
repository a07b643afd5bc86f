// Buffers and textures of the Vulkan device that go away while a frame still
// draws them: their device objects outlive that frame and go once it is
// done. The fixture fails a test on any message of the validation layer,
// which reports an object destroyed while a submitted or recorded command
// buffer uses it.

#include <gtest/gtest.h>

#include "platform/vulkan/VulkanDevice.h"
#include "platform/vulkan/VulkanDeviceFactory.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/VulkanDeviceFixture.h"

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;

class VulkanRelease : public VulkanDeviceFixture {
  protected:
    std::size_t Waiting() { return VulkanBackendOf(device_.get())->Frames().ReleasesWaiting(); }
    void EmptyFrame() {
        Begin();
        D().EndScene();
        ASSERT_TRUE(Succeeded(D().Present()));
    }
};

TEST_F(VulkanRelease, DroppedResourceOutlivesTheFrameThatDrawsIt) {
    enum class When { WhileRecorded, WhileInFlight };
    const struct {
        const char* name;
        bool texture; // else the vertex buffer
        When when;
    } cases[] = {
        {"texture dropped after the draw, before Present", true, When::WhileRecorded},
        {"texture dropped after Present", true, When::WhileInFlight},
        {"static buffer dropped after the draw, before Present", false, When::WhileRecorded},
        {"static buffer dropped after Present", false, When::WhileInFlight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A white quad modulated by a red texture covers the picture.
        Begin();
        auto texture = MakeTexture(1, 1, Format::A8R8G8B8, {kRed});
        auto buffer =
            MakeBuffer(Fvf::ColoredTexturedVertex, ColorTexQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu));
        ASSERT_TRUE(texture && buffer);
        D().SetTexture(0, texture.get());
        D().SetStreamSource(0, buffer.get(), sizeof(ColorTexVertex));
        D().SetVertexShader(Fvf::ColoredTexturedVertex);
        ASSERT_TRUE(Succeeded(D().DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2)));
        const auto drop = [&] { c.texture ? texture.reset() : buffer.reset(); };
        if (c.when == When::WhileRecorded) {
            drop();
        }
        D().EndScene();
        ASSERT_TRUE(Succeeded(D().Present()));
        if (c.when == When::WhileInFlight) {
            drop();
        }
        CaptureFront();
        EXPECT_TRUE(RgbNear(Pixel(32, 32), kRed, 0));
        // Gone once the frames after it have waited for it.
        EmptyFrame();
        EmptyFrame();
        EXPECT_EQ(Waiting(), 0u);
    }
}

TEST_F(VulkanRelease, TextureDroppedBeforeItsUploadRanGoesAfterTheUpload) {
    // Its clear and its pixels wait in the batch of uploads, which runs
    // before the next frame.
    auto texture = MakeTexture(4, 4, Format::A8R8G8B8, std::vector<std::uint32_t>(16, kRed));
    texture.reset();
    EmptyFrame();
    EmptyFrame();
    EXPECT_EQ(Waiting(), 0u);
}

TEST_F(VulkanRelease, DeviceThatEndsMidFrameDestroysWhatWaits) {
    Begin();
    auto texture = MakeTexture(1, 1, Format::A8R8G8B8, {kRed});
    D().SetTexture(0, texture.get());
    Draw(ColorTexQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu), Fvf::ColoredTexturedVertex);
    texture.reset();
    kept_.clear();
    EXPECT_GT(Waiting(), 0u); // the frame that draws them was never submitted
    // The layer reports objects left when the device is destroyed, and the
    // count it printed covers them.
    testing::internal::CaptureStderr();
    device_.reset();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Vulkan validation: 0 errors, 0 warnings"), std::string::npos) << said;
}

} // namespace
