// The real scene on the OpenGL device, built through the display as the
// program builds it: construction makes every program the demo's frames use,
// in every code path (no frame links or loads one), and once a first pass of
// the demo has made every vertex array and text it needs, a second pass
// allocates nothing on the heap, with the overlay lines, the help screen and
// the menu on.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "app/SceneHost.h"
#include "platform/gl/GlDevice.h"
#include "platform/gl/GlDeviceFactory.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/SceneObject.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "tests/support/SlimRunDirectory.h"
#include "tests/support/alloc/CountingAllocator.h"

namespace {

// What one pass of the demo met; a pass that missed a phase proves little.
struct PassCoverage {
    int frames = 0;
    bool asteroid = false;
    bool explosion = false;
    bool toured = false;
    bool help = false;
    bool menu = false;
};

// One frame, with the keys a viewer would press at that demo time: H held
// from 20 to 30 s, the menu open from 60 to 70 s.
void Frame(SceneObject& scene, PassCoverage& seen) {
    const float t = scene.DemoClock();
    KeyState[Vk::Key('H')] = t >= 20.0f && t < 30.0f ? 1 : 0;
    const bool menuWanted = t >= 60.0f && t < 70.0f;
    if (menuWanted != (scene.Options().menuOpen != 0)) {
        KeyState[Vk::F1] = 1;
    }
    SDL_PumpEvents();
    scene.RenderFrame();
    const DemoOutputs& out = scene.Outputs();
    ++seen.frames;
    seen.asteroid |= out.asteroidInFlight;
    seen.explosion |= out.explosionActive;
    seen.toured |= out.touredPlanet;
    seen.help |= KeyState[Vk::Key('H')] != 0;
    seen.menu |= scene.Options().menuOpen != 0;
}

// Frames until the demo starts over (or a bound, should it never end).
PassCoverage Pass(SceneObject& scene) {
    PassCoverage seen;
    float previous = scene.DemoClock();
    for (int i = 0; i < 2000; ++i) {
        Frame(scene, seen);
        if (scene.DemoClock() < previous) {
            break;
        }
        previous = scene.DemoClock();
    }
    return seen;
}

// Programs the device has made so far, linked or loaded from the cache.
std::uint32_t ProgramsMade(const GlDevice& device) {
    return device.ProgramLinkCount() + device.ProgramLoadCount();
}

class SceneFrameAllocations : public testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void TearDown() override {
        host_.Destroy();
        DestroyDisplay();
        KeyState[Vk::Key('H')] = KeyState[Vk::F1] = 0;
        cwd_.reset();
        run_.reset();
    }

    // The scene as the program builds it, on a device lowered to `codePath`,
    // in a slim copy of the run directory; sets scene_ and device_.
    void BuildScene(int codePath) {
        run_ = std::make_unique<SlimRunDirectory>(ORVANTA_RUN_DIR);
        ASSERT_TRUE(run_->Ok()) << run_->Error();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(run_->Path());
        ASSERT_TRUE(
            CreateDisplay(host_, "Orvanta", 160, 120, 32, false, {.maxCodePath = codePath}));
        scene_ = host_.Scene();
        ASSERT_NE(scene_, nullptr);
        ASSERT_EQ(scene_->CodePathInUse(), codePath);
        device_ = GlBackendOf(CurrentDevice());
        ASSERT_NE(device_, nullptr);
    }

    std::unique_ptr<SlimRunDirectory> run_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    ProgramHost host_;
    SceneObject* scene_ = nullptr;
    const GlDevice* device_ = nullptr;
};

TEST_P(SceneFrameAllocations, SecondPassOfTheDemoAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(GetParam()));
    SceneObject* scene = scene_;
    const GlDevice* device = device_;
    SceneOptions& options = scene->Options();
    options.printFps = 1;
    options.printVariable = 1;
    options.pauseDemo = 0;
    options.repeatDemo = 1;
    options.speed = 10.0f;
    scene->SetFixedFrameTime(0.05f);
    const std::uint32_t built = ProgramsMade(*device);

    const AllocationCounter firstCount;
    const PassCoverage first = Pass(*scene);
    const long firstAllocations = firstCount.Count();

    const AllocationCounter secondCount;
    const PassCoverage second = Pass(*scene);
    const long secondAllocations = secondCount.Count();

    // Construction made every program the frames use.
    EXPECT_GT(built, 0u);
    EXPECT_EQ(ProgramsMade(*device), built);

    // The first pass made its programs: the counter sees this thread's work.
    EXPECT_GT(firstAllocations, 0);
    EXPECT_EQ(secondAllocations, 0) << "in " << second.frames << " frames";
    for (const PassCoverage& pass : {first, second}) {
        EXPECT_GT(pass.frames, 250);
        EXPECT_LT(pass.frames, 2000) << "the demo never started over";
        EXPECT_TRUE(pass.asteroid && pass.explosion && pass.toured && pass.help && pass.menu);
    }
}

// On a device that offers every code path, the viewer may pick any of them
// in the menu: the programs of all of them exist before the first frame, and
// switching between them in the middle of the demo builds none.
TEST_F(SceneFrameAllocations, EveryCodePathTheMenuOffersIsBuiltWithTheScene) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(3));
    SceneObject* scene = scene_;
    const GlDevice* device = device_;
    SceneOptions& options = scene->Options();
    options.repeatDemo = 1;
    options.speed = 20.0f;
    options.lines = 1;
    scene->SetFixedFrameTime(0.05f);
    const std::uint32_t built = ProgramsMade(*device);

    int frames = 0;
    for (const int codePath : {1, 2, 1, 3, 2}) {
        scene->SetCodePath(codePath);
        PassCoverage seen;
        // A fifth of the demo in each, so the switches fall in every phase.
        for (int i = 0; i < 30; ++i) {
            Frame(*scene, seen);
        }
        frames += seen.frames;
    }
    EXPECT_EQ(ProgramsMade(*device), built) << "after " << frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(CodePaths, SceneFrameAllocations, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return "CodePath" + std::to_string(info.param);
                         });

} // namespace
