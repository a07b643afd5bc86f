/*
 * Checks frame timing against a clock the tests set by hand. The fake-clock tests reset gFake, set
 * its starting readings, build a timer from kFakeClock, then move the readings on and compare
 * Elapsed with the difference. A nonzero frequency puts the timer on the counter; zero puts it on
 * the 32-bit millisecond clock, whose wrap must not disturb the result. The last test takes the
 * default clock and checks that it uses the counter and does not go back.
 */
#include "shell/FrameTimer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A hand-driven clock; the timer reads it through plain function pointers.
struct FakeTime {
    std::uint64_t frequency = 0;
    std::uint64_t counter = 0;
    std::uint32_t milliseconds = 0;
};
FakeTime gFake;

// The lambdas capture nothing, so they convert to function pointers. They read gFake when called,
// so a test can change it after the timer is built.
const FrameTimerClock kFakeClock{
    [] { return gFake.frequency; },
    [] { return gFake.counter; },
    [] { return gFake.milliseconds; },
};

struct FallbackCase {
    const char* name;
    std::uint32_t start;
    std::uint32_t later;
    long double expectedSeconds;
};

TEST(FrameTimerTest, MillisecondFallbackAcrossWrapAround) {
    // Unsigned 32-bit subtraction gives the right span across a wrap: 0x00000100 - 0xFFFFFF00 is
    // 0x200, or 512 ms.
    const FallbackCase cases[] = {
        {"plain", 1000u, 1250u, 0.25L},
        {"sub-millisecond frame reads zero", 5000u, 5000u, 0.0L},
        {"wraps past 2^32", 0xFFFFFF00u, 0x00000100u, 0.512L},
        {"starts at the top", 0xFFFFFFFFu, 0x00000000u, 0.001L},
        {"long run", 0u, 3600000u, 3600.0L},
    };
    for (const FallbackCase& c : cases) {
        gFake = {};
        gFake.milliseconds = c.start;
        FrameTimer timer(kFakeClock);
        EXPECT_FALSE(timer.UsesCounter()) << c.name;
        gFake.milliseconds = c.later;
        // Seconds per tick is the single-precision 0.001.
        EXPECT_NEAR(static_cast<double>(timer.Elapsed()), static_cast<double>(c.expectedSeconds),
                    static_cast<double>(c.expectedSeconds) * 1e-6 + 1e-12)
            << c.name;
    }
}

TEST(FrameTimerTest, FallbackRestartMeasuresFromTheRestart) {
    gFake = {};
    gFake.milliseconds = 0xFFFFFFF0u;
    FrameTimer timer(kFakeClock);
    gFake.milliseconds = 0x10u; // 32 ms later, across the wrap
    EXPECT_NEAR(static_cast<double>(timer.Elapsed()), 0.032, 1e-7);
    timer.Restart();
    gFake.milliseconds = 0x20u;
    EXPECT_NEAR(static_cast<double>(timer.Elapsed()), 0.016, 1e-7);
}

TEST(FrameTimerTest, CounterPathUsesFrequency) {
    gFake = {};
    gFake.frequency = 1000000;
    gFake.counter = 5000000;
    gFake.milliseconds = 123; // must not be used
    FrameTimer timer(kFakeClock);
    EXPECT_TRUE(timer.UsesCounter());
    gFake.counter += 250000;
    gFake.milliseconds = 99999;
    EXPECT_NEAR(static_cast<double>(timer.Elapsed()), 0.25, 1e-6);
    EXPECT_NEAR(static_cast<double>(timer.Elapsed()), 0.25, 1e-6); // Elapsed does not restart
    timer.Restart();
    EXPECT_EQ(timer.Elapsed(), 0.0L);
    gFake.counter += 10;
    EXPECT_NEAR(static_cast<double>(timer.Elapsed()), 10e-6, 1e-10);
}

TEST(FrameTimerTest, SecondsPerTickIsSinglePrecision) {
    gFake = {};
    gFake.frequency = 3;
    FrameTimer timer(kFakeClock);
    // Three ticks at 3 Hz are about 1.00000003 s here, because a third rounded to float is
    // slightly too large. The exact comparison would notice a factor kept in double.
    gFake.counter = 3;
    EXPECT_EQ(timer.Elapsed(), 3.0L * static_cast<long double>(static_cast<float>(1.0 / 3.0)));
}

TEST(FrameTimerTest, StartSwitchesToFallbackWhenCounterDisappears) {
    gFake = {};
    gFake.frequency = 1000;
    FrameTimer timer(kFakeClock);
    ASSERT_TRUE(timer.UsesCounter());
    gFake.frequency = 0;
    gFake.milliseconds = 40;
    // Start has to look at the frequency again and take 40 as its new base, so a reading of 50
    // gives 10 ms.
    timer.Start();
    EXPECT_FALSE(timer.UsesCounter());
    gFake.milliseconds = 50;
    EXPECT_NEAR(static_cast<double>(timer.Elapsed()), 0.010, 1e-7);
}

TEST(FrameTimerTest, SystemClockNeverRunsBackwards) {
    FrameTimer timer;
    EXPECT_TRUE(timer.UsesCounter());
    long double previous = 0.0L;
    for (int i = 0; i < 1000; ++i) {
        const long double now = timer.Elapsed();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

} // namespace
