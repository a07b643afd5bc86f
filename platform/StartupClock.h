#pragma once

// Where the start-up goes: the display and the scene open a StartupStepScope
// around each of their steps, and the time the main thread spends inside
// counts toward the innermost open step; the rest counts as Other. The
// display starts the clock before its window and stops it once the scene is
// built. Scopes opened while the clock is stopped cost a clock read and count
// nothing. Main thread only.

#include <array>

enum class StartupStep : int {
    WindowAndContext = 0,
    Device,
    Pictures,
    NormalMaps,
    Models,
    Shaders,
    Sound,
    Other,
};
inline constexpr int kStartupStepCount = 8;

struct StartupTimes {
    double totalMs = 0.0;
    std::array<double, kStartupStepCount> stepMs{}; // by StartupStep; they add up to totalMs

    double Ms(StartupStep step) const { return stepMs[static_cast<int>(step)]; }
};

void StartStartupClock();
void StopStartupClock();
// The last start-up the clock measured (zeros before the first).
const StartupTimes& LastStartupTimes();

class StartupStepScope {
  public:
    explicit StartupStepScope(StartupStep step);
    ~StartupStepScope();
    StartupStepScope(const StartupStepScope&) = delete;
    StartupStepScope& operator=(const StartupStepScope&) = delete;

  private:
    StartupStep outer_;
};
