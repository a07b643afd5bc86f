// A frame drawn through the OpenGL device allocates nothing on the heap once
// the programs and vertex arrays exist.

#include <gtest/gtest.h>

#include <vector>

#include "bench/SyntheticFrame.h"
#include "tests/support/GlDeviceFixture.h"
#include "tests/support/alloc/CountingAllocator.h"

namespace {

using GlFrameAllocations = GlDeviceFixture;

TEST_F(GlFrameAllocations, NoHeapAllocationPerFrameAfterWarmUp) {
    synthetic::DeviceFrame frame;
    ASSERT_TRUE(frame.Build(D()));
    std::uint32_t n = 0;
    for (int warm = 0; warm < 2; ++warm) {
        frame.Draw(D(), n++);
        D().Present();
    }
    int draws = 0;
    const AllocationCounter allocations;
    for (int i = 0; i < 3; ++i) {
        draws += frame.Draw(D(), n++);
        D().Present();
    }
    EXPECT_GT(draws, 300);
    EXPECT_EQ(allocations.Count(), 0);
}

TEST_F(GlFrameAllocations, CounterSeesAllocations) {
    // The counter works: a new state combination links a program, which allocates.
    const AllocationCounter allocations;
    Begin();
    SetStage(D(), 0, TextureStageState::ColorOp, TextureOp::Add);
    Draw(std::vector<synthetic::ParticleVertex>(3), Fvf::ColoredTexturedVertex,
         PrimitiveType::TriangleList);
    EXPECT_GT(allocations.Count(), 0);
}

} // namespace
