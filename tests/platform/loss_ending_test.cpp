// A loss with no way back (the display, the Vulkan device) ends the process
// with one line that says what was lost and exit code 1.

#include <gtest/gtest.h>

#include "platform/window/DisplayLoss.h"

namespace {

TEST(LossEnding, SaysWhatWasLostAndExitsWithCode1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndAfterLoss("the Vulkan device"), ::testing::ExitedWithCode(1),
                "^orvanta: the Vulkan device was lost\n$");
    EXPECT_EXIT(EndAfterDisplayLoss(), ::testing::ExitedWithCode(1),
                "^orvanta: the connection to the display was lost\n$");
}

} // namespace
