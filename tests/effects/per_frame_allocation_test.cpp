// The per-frame work of the effects allocates nothing once they are
// initialised.

#include <gtest/gtest.h>

#include <filesystem>

#include "EffectsTestSupport.h"
#include "effects/AsteroidField.h"
#include "effects/ParticleEmitter.h"
#include "effects/StarField.h"
#include "tests/assets/AssetsTestSupport.h"
#include "tests/support/alloc/CountingAllocator.h"

namespace {

class PerFrameAllocationTest : public RecordingDeviceTest {};

// One animated frame of both emitters and the sky, as the frame driver runs it.
void Frame(ParticleEmitter& sun, ParticleEmitter& explosion, const StarField& stars, float time) {
    const Vector3 axis{0.0f, 0.6f, 0.8f};
    const Vector3 right{1.0f, 0.0f, 0.0f};
    const Vector3 up{0.0f, 0.8f, -0.6f};
    const std::uint32_t fvf = Fvf::ColoredTexturedVertex;
    stars.Draw(*CurrentDevice(), fvf);
    sun.BuildFan({}, axis, right, time);
    sun.Update(0.05f);
    sun.BuildBillboards({}, axis, right, up);
    sun.DrawFan(*CurrentDevice(), fvf);
    sun.DrawBillboards(*CurrentDevice(), fvf);
    explosion.BuildFan({1.0f, 2.0f, 3.0f}, axis, right, time);
    explosion.Update(0.05f);
    explosion.BuildBillboards({1.0f, 2.0f, 3.0f}, axis, right, up);
    explosion.DrawFan(*CurrentDevice(), fvf);
    explosion.DrawBillboards(*CurrentDevice(), fvf);
}

TEST_F(PerFrameAllocationTest, FramesAllocateNothingAfterInitialise) {
    ParticleEmitter sun(EmitterVariant::SunGlow);
    ParticleEmitter explosion(EmitterVariant::Explosion);
    StarField stars;
    ASSERT_TRUE(sun.Initialise(5.0f));
    ASSERT_TRUE(explosion.Initialise(0.1f));
    ASSERT_TRUE(stars.Initialise(2000, 98.0f, 1.25f, 4000));

    // The recording device logs every call; one frame sizes its log, and
    // clearing keeps that capacity, so only the effects' own allocations count.
    Frame(sun, explosion, stars, 0.0f);
    device_.ClearCalls();

    const AllocationCounter allocations;
    // Enough frames for every particle to respawn several times.
    for (int frame = 1; frame <= 200; ++frame) {
        Frame(sun, explosion, stars, 0.05f * frame);
        device_.ClearCalls();
    }
    EXPECT_EQ(allocations.Count(), 0);
}

TEST_F(PerFrameAllocationTest, AsteroidFieldDrawAllocatesNothing) {
    TempDir dir;
    for (const char* path :
         {"data/Orvanta/phobos_t.3DS", "data/Orvanta/aster1.3DS", "data/Orvanta/aster2.3DS",
          "data/Orvanta/aster3.3DS", "data/Orvanta/aster4.3DS", "data/Orvanta/toutatis_t.3DS"}) {
        dir.Write(path, MainFile(Editor(TriangleObject("Rock"))));
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    AsteroidField field;
    const bool built = field.Build();
    std::filesystem::current_path(previous);
    ASSERT_TRUE(built);

    field.Draw(FrameContext{.device = device_}, {0.0f, 0.0f, 50.0f});
    device_.ClearCalls();
    const AllocationCounter allocations;
    for (int frame = 1; frame <= 50; ++frame) {
        field.Draw(FrameContext{.device = device_, .demoTime = 0.02f * frame},
                   {0.0f, 0.0f, 50.0f - 0.1f * frame});
        device_.ClearCalls();
    }
    EXPECT_EQ(allocations.Count(), 0);
}

// The counter itself works: an allocation in the measured span is seen.
TEST_F(PerFrameAllocationTest, CounterSeesAnAllocation) {
    static void* volatile sink = nullptr;
    const AllocationCounter allocations;
    sink = ::operator new(16);
    const long counted = allocations.Count();
    ::operator delete(sink);
    EXPECT_EQ(counted, 1);
}

} // namespace
