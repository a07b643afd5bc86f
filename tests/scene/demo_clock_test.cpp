/*
 * Drives the demo clock by setting entries in the shared KeyState table and comparing the clock
 * afterwards. Keys that change the rate must stay held, while jump keys are cleared once handled.
 * The table outlives a test, so it is zeroed before each use.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/window/VirtualKeyCodes.h"
#include "scene/BenchmarkLog.h"
#include "scene/DemoClock.h"
#include "shell/FrameTimer.h"
#include "shell/Globals.h"

namespace {

TEST(DemoClock, RateAndTimeKeys) {
    struct Case {
        const char* name;
        int key; // 0 = none
        bool running;
        float expected; // from 10 s with frame time 0.5 and speed 2
    };
    // The normal step is 0.5 * 2 = 1. N takes off two steps and M adds one, on top of the running
    // step: N gives 10 + 1 - 2 = 9 while running and 8 while stopped.
    const Case cases[] = {
        {"runs", 0, true, 11.0f},        {"stopped", 0, false, 10.0f},
        {"N rewinds", 'N', true, 9.0f},  {"N while stopped", 'N', false, 8.0f},
        {"M doubles", 'M', true, 12.0f}, {"M while stopped", 'M', false, 11.0f},
    };
    for (const Case& c : cases) {
        std::memset(KeyState, 0, sizeof(KeyState));
        if (c.key != 0) {
            KeyState[c.key] = 1;
        }
        float clock = 10.0f;
        AdvanceDemoClock(clock, 0.5f, 2.0f, c.running);
        EXPECT_FLOAT_EQ(clock, c.expected) << c.name;
        EXPECT_EQ(KeyState[c.key], c.key != 0 ? 1 : 0) << "N and M stay held";
    }
    // Nothing clamps the clock.
    std::memset(KeyState, 0, sizeof(KeyState));
    KeyState[Vk::Key('N')] = 1;
    float clock = 0.1f;
    // 0.1 - 2 * 0.5 = -0.9.
    AdvanceDemoClock(clock, 0.5f, 1.0f, false);
    EXPECT_LT(clock, 0.0f);
    std::memset(KeyState, 0, sizeof(KeyState));
}

TEST(DemoClock, RestartAndJumpKeysAreConsumed) {
    FrameTimer timer;
    std::memset(KeyState, 0, sizeof(KeyState));
    // Not zero, so that the reset by P shows.
    BenchmarkFrames = 42;
    float clock = 77.0f;
    KeyState[Vk::Key('P')] = 1;
    HandleDemoJumpKeys(clock, timer);
    EXPECT_EQ(clock, 0.0f);
    EXPECT_EQ(BenchmarkFrames, 0u);
    EXPECT_EQ(KeyState[Vk::Key('P')], 0);

    KeyState[Vk::Key('O')] = 1;
    HandleDemoJumpKeys(clock, timer);
    EXPECT_EQ(clock, 119.0f);
    EXPECT_EQ(KeyState[Vk::Key('O')], 0);
}

} // namespace
