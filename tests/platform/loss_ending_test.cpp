// A loss with no way back (the display, the Vulkan device) ends the process
// with one line that says what was lost and exit code 1, and removes the
// temporaries of the outputs still being written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/window/DisplayLoss.h"

namespace {

TEST(LossEnding, SaysWhatWasLostAndExitsWithCode1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndAfterLoss("the Vulkan device"), ::testing::ExitedWithCode(1),
                "^orvanta: the Vulkan device was lost\n$");
    EXPECT_EXIT(EndAfterDisplayLoss(), ::testing::ExitedWithCode(1),
                "^orvanta: the connection to the display was lost\n$");
}

TEST(LossEnding, RemovesTheTemporariesOfUnfinishedOutputs) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path dir = testing::TempDir();
    const std::filesystem::path written = dir / "loss-ending-video.mp4.part";
    const std::filesystem::path other = dir / "loss-ending-other.png";
    std::ofstream(written) << "partial";
    std::ofstream(other) << "whole";
    EXPECT_EXIT(
        {
            RemoveOnLoss(written.string());
            RemoveOnLoss((dir / "loss-ending-never-made.part").string());
            EndAfterLoss("the Vulkan device");
        },
        ::testing::ExitedWithCode(1), "^orvanta: the Vulkan device was lost\n$");
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_TRUE(std::filesystem::exists(other));
    std::filesystem::remove(other);
}

} // namespace
