/*
 * Moves a clock owned by the caller, using the key slots and the frame time.
 */
#include "scene/DemoClock.h"

#include "platform/window/VirtualKeyCodes.h"
#include "scene/BenchmarkLog.h"
#include "shell/FrameTimer.h"
#include "shell/Globals.h"

namespace {
constexpr float kAsteroidJumpTime = 119.0f;
} // namespace

void RestartDemoClock(float& demoClock, FrameTimer& benchmarkTimer) {
    demoClock = 0.0f;
    RestartBenchmark(benchmarkTimer);
}

void HandleDemoJumpKeys(float& demoClock, FrameTimer& benchmarkTimer) {
    if (KeyState[Vk::Key('P')] != 0) {
        RestartDemoClock(demoClock, benchmarkTimer);
        // Clearing the slot makes a held key act once; N and M stay set and act every frame.
        KeyState[Vk::Key('P')] = 0;
    }
    if (KeyState[Vk::Key('O')] != 0) {
        demoClock = kAsteroidJumpTime;
        KeyState[Vk::Key('O')] = 0;
    }
}

void AdvanceDemoClock(float& demoClock, float frameTime, float speed, bool running) {
    if (running) {
        demoClock += frameTime * speed;
    }
    // With a step of 0.02, running gives 0.02 - 0.04 = -0.02, while a stopped clock goes back by
    // 0.04.
    if (KeyState[Vk::Key('N')] != 0) {
        demoClock -= 2.0f * frameTime * speed;
    }
    if (KeyState[Vk::Key('M')] != 0) {
        demoClock += frameTime * speed;
    }
}
