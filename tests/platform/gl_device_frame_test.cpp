#include <gtest/gtest.h>

#include "tests/support/GlDeviceFixture.h"

namespace {

using GlDeviceFrame = GlDeviceFixture;

TEST_F(GlDeviceFrame, ClearColourIsPresentedAndReadBackAtWindowSize) {
    ASSERT_TRUE(
        Succeeded(D().Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF20C040u, 1.0f, 0)));
    PresentAndCapture();
    EXPECT_TRUE(RgbNear(Pixel(0, 0), 0xFF20C040u, 0));
    EXPECT_TRUE(RgbNear(Pixel(63, 63), 0xFF20C040u, 0));
    DisplayMode mode;
    D().GetDisplayMode(mode);
    EXPECT_EQ(mode.width, 64u);
    EXPECT_EQ(mode.height, 64u);
    EXPECT_EQ(mode.format, Format::X8R8G8B8);
}

} // namespace
