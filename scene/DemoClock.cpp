#include "scene/DemoClock.h"

#include "scene/BenchmarkLog.h"
#include "shell/FrameTimer.h"
#include "shell/Globals.h"

namespace {
constexpr int kKeyP = 80;
constexpr int kKeyO = 79;
constexpr int kKeyN = 78;
constexpr int kKeyM = 77;
constexpr float kAsteroidJumpTime = 119.0f;
} // namespace

void HandleDemoJumpKeys(float& demoClock, FrameTimer& benchmarkTimer) {
    if (KeyState[kKeyP] != 0) {
        demoClock = 0.0f;
        benchmarkTimer.Restart();
        BenchmarkFrames = 0.0f;
        KeyState[kKeyP] = 0;
    }
    if (KeyState[kKeyO] != 0) {
        demoClock = kAsteroidJumpTime;
        KeyState[kKeyO] = 0;
    }
}

void AdvanceDemoClock(float& demoClock, float frameTime, float speed, bool running) {
    if (running) {
        demoClock += frameTime * speed;
    }
    if (KeyState[kKeyN] != 0) {
        demoClock -= 2.0f * frameTime * speed;
    }
    if (KeyState[kKeyM] != 0) {
        demoClock += frameTime * speed;
    }
}
