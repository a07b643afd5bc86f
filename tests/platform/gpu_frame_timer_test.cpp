// Timing each frame on the GPU with a ring of queries on the real devices of
// both APIs (llvmpipe's GL_TIME_ELAPSED, lavapipe's timestamps): a frame's
// time is never asked for until kGpuReadLag frames have followed it (so
// reading it cannot stall the pipeline), every frame is reported at most
// once and in order, after the timed frames the rest come in, and the GPU
// time of the frames together never exceeds the time they took.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <vector>

#include "platform/GpuFrameTimer.h"
#include "platform/recording/RecordingDevice.h"
#include "tests/support/DeviceTestGeometry.h"
#include "tests/support/GlDeviceFixture.h"
#include "tests/support/VulkanDeviceFixture.h"

namespace {

template <class DeviceFixture> class GpuFrameTimerTest : public DeviceFixture {};
using BothApis = ::testing::Types<GlDeviceFixture, VulkanDeviceFixture>;
TYPED_TEST_SUITE(GpuFrameTimerTest, BothApis);

TYPED_TEST(GpuFrameTimerTest, ReadsEachFrameLateAndOnlyOnce) {
    std::unique_ptr<GpuFrameTimer> timer = this->D().MakeGpuFrameTimer();
    ASSERT_NE(timer, nullptr) << "llvmpipe counts elapsed time, lavapipe writes timestamps";
    const std::vector<ColorVertex> quad = ColorQuad(-0.9f, -0.9f, 0.9f, 0.9f, 0.5f, 0xFF3080C0u);
    constexpr std::uint64_t kFrames = 60;
    std::array<GpuFrameTime, kGpuTimerSlots> ready{};
    std::vector<GpuFrameTime> times;
    const auto started = std::chrono::steady_clock::now();
    timer->Start();
    for (std::uint64_t ended = 1; ended <= kFrames; ++ended) {
        this->Begin();
        this->Draw(quad, Fvf::ColoredVertex);
        ASSERT_TRUE(Succeeded(this->D().EndScene()));
        ASSERT_TRUE(Succeeded(this->D().Present()));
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
    const std::chrono::duration<double, std::milli> wall =
        std::chrono::steady_clock::now() - started;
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
    double gpuMs = 0.0;
    for (const GpuFrameTime& t : times) {
        EXPECT_GE(t.ms, 0.0);
        gpuMs += t.ms;
    }
    // The frames drew something, one after the other on the GPU, so their
    // times add up to more than nothing and fit in the time from Start to
    // Finish (a wrong unit or tick length would not).
    EXPECT_GT(gpuMs, 0.0);
    EXPECT_LE(gpuMs, wall.count());
}

TEST(GpuFrameTimer, RecordingDeviceHasNone) {
    RecordingDevice device;
    EXPECT_EQ(device.MakeGpuFrameTimer(), nullptr);
}

} // namespace
