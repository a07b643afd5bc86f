// CreateDeviceOn hands the Vulkan device what the display asked of every
// device: its frame size and its highest code path.

#include <gtest/gtest.h>

#include "platform/Device.h"
#include "shell/DeviceOnApi.h"

namespace {

TEST(DeviceOnApi, VulkanDeviceTakesTheFrameSizeAndCodePath) {
    // Each path adds to the one before: path 1 has no shaders, path 2 has vertex shaders, path 3
    // has pixel shaders as well.
    const struct {
        int maxCodePath;
        bool vertexShaders;
        bool pixelShaders;
    } cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxCodePath);
        GlDeviceParams params;
        params.width = 48;
        params.height = 32;
        params.maxCodePath = c.maxCodePath;
        std::unique_ptr<Device> device;
        const DeviceChoice choice{.api = GraphicsApi::Vulkan, .shown = false};
        // The assertion ends the test on failure, because the lines below use the device.
        ASSERT_TRUE(Succeeded(CreateDeviceOn(choice, params, false, device)));
        DisplayMode mode;
        device->GetDisplayMode(mode);
        EXPECT_EQ(mode.width, 48u);
        EXPECT_EQ(mode.height, 32u);
        Caps caps;
        device->GetDeviceCaps(caps);
        // A major version of 0 means the device offers no such shader, so the test for non-zero
        // must equal the table's flag.
        EXPECT_EQ(caps.VertexShaderMajor() != 0, c.vertexShaders);
        EXPECT_EQ(caps.PixelShaderMajor() != 0, c.pixelShaders);
    }
}

} // namespace
