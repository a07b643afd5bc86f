/*
 * Creates an offscreen Vulkan device in the inherited device_, so the base helpers draw and
 * capture without a window.
 */
#include "tests/support/VulkanDeviceFixture.h"

#include <string>

#include "platform/vulkan/VulkanDevice.h"
#include "platform/vulkan/VulkanDeviceFactory.h"

void VulkanDeviceFixture::SetUp() {
    VulkanDeviceParams params;
    params.width = kSize;
    params.height = kSize;
    params.validation = Validation();
    params.pipelineCacheFile.clear(); // nothing written into the user's cache
    params.spirvCacheDirectory.clear();

    std::string error;
    ASSERT_TRUE(Succeeded(CreateVulkanDevice(params, device_, &error))) << error;
}

void VulkanDeviceFixture::TearDown() {
    // Buffers go first so that messages from their release are counted, and the counts are read
    // before the base class destroys the device.
    kept_.clear();
    if (const VulkanDevice* vulkan = VulkanBackendOf(device_.get())) {
        EXPECT_EQ(vulkan->Context().ValidationErrors(), 0u);
        EXPECT_EQ(vulkan->Context().ValidationWarnings(), 0u);
    }
    GlDeviceFixture::TearDown();
}
