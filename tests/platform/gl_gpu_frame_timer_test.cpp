// Timing each frame on the GPU with a ring of queries on the real OpenGL
// device: a frame's time is never asked for until kGpuReadLag frames have
// followed it (so reading it cannot stall the pipeline), every frame is
// reported at most once and in order, and after the timed frames the rest
// come in.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/GpuFrameTimer.h"
#include "platform/recording/RecordingDevice.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"

namespace {

class GlGpuFrameTimerTest : public GlDeviceFixture {};

TEST_F(GlGpuFrameTimerTest, ReadsEachFrameLateAndOnlyOnce) {
    std::unique_ptr<GpuFrameTimer> timer = D().MakeGpuFrameTimer();
    ASSERT_NE(timer, nullptr) << "llvmpipe counts elapsed time";
    const std::vector<ColorVertex> quad = ColorQuad(-0.9f, -0.9f, 0.9f, 0.9f, 0.5f, 0xFF3080C0u);
    constexpr std::uint64_t kFrames = 60;
    std::array<GpuFrameTime, kGpuTimerSlots> ready{};
    std::vector<GpuFrameTime> times;
    timer->Start();
    for (std::uint64_t ended = 1; ended <= kFrames; ++ended) {
        Begin();
        Draw(quad, Fvf::ColoredVertex);
        ASSERT_TRUE(Succeeded(D().EndScene()));
        ASSERT_TRUE(Succeeded(D().Present()));
        const std::size_t count = timer->FrameEnd(ready);
        ASSERT_LE(count, kGpuTimerSlots);
        for (std::size_t i = 0; i < count; ++i) {
            // `ended` frames are over; frame f is the (f + 1)th.
            EXPECT_GE(ended - (ready[i].frame + 1), kGpuReadLag - 1)
                << "frame " << ready[i].frame << " read after frame " << ended - 1;
            EXPECT_LT(ready[i].frame, ended);
            times.push_back(ready[i]);
        }
    }
    const std::size_t count = timer->Finish(ready);
    times.insert(times.end(), ready.begin(), ready.begin() + static_cast<std::ptrdiff_t>(count));
    // The ring holds the last few frames still out; nothing is reported twice.
    EXPECT_LE(count, kGpuTimerSlots);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i].frame, times[i - 1].frame);
    }
    // The first kGpuTimerSlots frames find their slots free, so at least those
    // are timed, and every timed frame comes in by Finish (how many others
    // are timed depends on how soon the GPU is done); each a real duration.
    ASSERT_GE(times.size(), kGpuTimerSlots);
    for (std::uint64_t f = 0; f < kGpuTimerSlots; ++f) {
        EXPECT_EQ(times[f].frame, f);
    }
    for (const GpuFrameTime& t : times) {
        EXPECT_GE(t.ms, 0.0);
        EXPECT_LT(t.ms, 10000.0);
    }
}

TEST(GpuFrameTimer, RecordingDeviceHasNone) {
    RecordingDevice device;
    EXPECT_EQ(device.MakeGpuFrameTimer(), nullptr);
}

} // namespace
