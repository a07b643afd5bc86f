// A frame drawn through the OpenGL or the Vulkan device allocates nothing on
// the heap once the programs (pipelines) and vertex arrays exist.

#include <gtest/gtest.h>

#include <vector>

#include "bench/SyntheticFrame.h"
#include "tests/support/GlDeviceFixture.h"
#include "tests/support/VulkanDeviceFixture.h"
#include "tests/support/alloc/CountingAllocator.h"

namespace {

template <typename Fixture> class FrameAllocations : public Fixture {
  protected:
    void ExpectNoAllocationPerFrame() {
        Device& d = this->D();
        synthetic::DeviceFrame frame;
        ASSERT_TRUE(frame.Build(d));
        std::uint32_t n = 0;
        for (int warm = 0; warm < 2; ++warm) {
            frame.Draw(d, n++);
            d.Present();
        }
        int draws = 0;
        const AllocationCounter allocations;
        for (int i = 0; i < 3; ++i) {
            draws += frame.Draw(d, n++);
            d.Present();
        }
        EXPECT_GT(draws, 300);
        EXPECT_EQ(allocations.Count(), 0);
    }
};

using GlFrameAllocations = FrameAllocations<GlDeviceFixture>;

TEST_F(GlFrameAllocations, NoHeapAllocationPerFrameAfterWarmUp) {
    ExpectNoAllocationPerFrame();
}

// The validation layer allocates in every call it checks: the count is of the
// front end and the backend alone.
class VulkanFrameAllocations : public FrameAllocations<VulkanDeviceFixture> {
  protected:
    bool Validation() const override { return false; }
};

TEST_F(VulkanFrameAllocations, NoHeapAllocationPerFrameAfterWarmUp) {
    ExpectNoAllocationPerFrame();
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
