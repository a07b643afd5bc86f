#pragma once

// The device fixture's helpers over a real Vulkan device (lavapipe here),
// offscreen, under the Khronos validation layer unless a test turns it off:
// a test fails when the layer reported any error or warning.

#include "tests/support/GlDeviceFixture.h"

class VulkanDeviceFixture : public GlDeviceFixture {
  protected:
    void SetUp() override;
    void TearDown() override;
    virtual bool Validation() const { return true; }
};
