#include <gtest/gtest.h>

#include "ui/FormatSignificant.h"
#include "ui/FpsMeter.h"
#include "ui/Overlay.h"

namespace {

struct FpsStep {
    float frameTime;
    float expectedRate;
};

// A slow frame shows its own rate at once; fast frames are averaged and the
// rate changes only when the accumulated time first exceeds the period.
TEST(FpsMeter, SlowFrameThenAveragedFastFrames) {
    const FpsStep steps[] = {
        {0.1f, 10.0f},  {0.03f, 10.0f},        {0.03f, 10.0f},
        {0.03f, 10.0f}, {0.03f, 10.0f},        {0.03f, 10.0f},
        {0.03f, 10.0f}, {0.03f, 7.0f / 0.21f}, {0.03f, 7.0f / 0.21f}, // a new window starts
        {0.05f, 20.0f}, // slow again: immediate, and the window restarts
    };
    FpsMeter meter;
    int frame = 0;
    for (const FpsStep& step : steps) {
        EXPECT_NEAR(meter.Update(step.frameTime, kFpsPeriod), step.expectedRate, 1e-3f)
            << "frame " << frame;
        ++frame;
    }
    EXPECT_EQ(meter.accumulatedTime, 0.0f);
    EXPECT_EQ(meter.frameCount, 0.0f);
}

TEST(FpsMeter, PrintedRateAfterTheSequence) {
    FpsMeter meter;
    char text[kFpsTextSize];
    FormatSignificant(meter.Update(0.1f, kFpsPeriod), 4, text);
    EXPECT_STREQ(text, "10.");
    float rate = 0.0f;
    for (int i = 0; i < 7; ++i) {
        rate = meter.Update(0.03f, kFpsPeriod);
    }
    FormatSignificant(rate, 4, text);
    EXPECT_STREQ(text, "33.33");
}

TEST(FpsMeter, ZeroFrameTimesNeverDivideByZero) {
    FpsMeter meter;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(meter.Update(0.0f, kFpsPeriod), 0.0f);
    }
    EXPECT_EQ(meter.frameCount, 100.0f);
}

} // namespace
