// The real scene on the OpenGL device, built through the display as the
// program builds it: once a first pass of the demo has made every program,
// vertex array and text it needs, a second pass allocates nothing on the heap
// and links no program in any code path, with the overlay lines, the help
// screen and the menu on.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/SceneHost.h"
#include "platform/DeviceRules.h"
#include "platform/gl/GlDevice.h"
#include "platform/gl/GlDeviceFactory.h"
#include "platform/window/VirtualKeyCodes.h"
#include "scene/SceneObject.h"
#include "shell/Display.h"
#include "shell/Globals.h"
#include "shell/ScenePort.h"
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

class SceneFrameAllocations : public testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void TearDown() override {
        DestroyDisplay();
        SetDeviceCapsOverride(nullptr);
        KeyState[Vk::Key('H')] = KeyState[Vk::F1] = 0;
    }
};

TEST_P(SceneFrameAllocations, SecondPassOfTheDemoAllocatesNothing) {
    SlimRunDirectory run(ORVANTA_RUN_DIR);
    ASSERT_TRUE(run.Ok()) << run.Error();
    ScopedWorkingDirectory cwd(run.Path());
    const Caps caps = CodePathCaps(GetParam());
    SetDeviceCapsOverride(&caps);
    InstallSceneHooks(ProgramSceneHooks());
    ASSERT_TRUE(CreateDisplay("Orvanta", 160, 120, 32, false));
    SceneObject* scene = LiveScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->CodePathInUse(), GetParam());

    SceneOptions& options = scene->Options();
    options.printFps = 1;
    options.printVariable = 1;
    options.pauseDemo = 0;
    options.repeatDemo = 1;
    options.speed = 10.0f;
    scene->SetFixedFrameTime(0.05f);

    const auto* device = dynamic_cast<const GlDevice*>(CurrentDevice());
    ASSERT_NE(device, nullptr);

    const AllocationCounter firstCount;
    const PassCoverage first = Pass(*scene);
    const long firstAllocations = firstCount.Count();
    const std::uint32_t firstLinks = device->ProgramLinkCount();

    const AllocationCounter secondCount;
    const PassCoverage second = Pass(*scene);
    const long secondAllocations = secondCount.Count();

    // The same frames again: every program they use exists already.
    EXPECT_GT(firstLinks, 0u);
    EXPECT_EQ(device->ProgramLinkCount(), firstLinks);

    // The first pass made its programs: the counter sees this thread's work.
    EXPECT_GT(firstAllocations, 0);
    EXPECT_EQ(secondAllocations, 0) << "in " << second.frames << " frames";
    for (const PassCoverage& pass : {first, second}) {
        EXPECT_GT(pass.frames, 250);
        EXPECT_LT(pass.frames, 2000) << "the demo never started over";
        EXPECT_TRUE(pass.asteroid && pass.explosion && pass.toured && pass.help && pass.menu);
    }
}

INSTANTIATE_TEST_SUITE_P(CodePaths, SceneFrameAllocations, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return "CodePath" + std::to_string(info.param);
                         });

} // namespace
