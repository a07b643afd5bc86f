#pragma once

// How many timed runs a benchmark makes: a fixed number, or "auto": at least
// three, adding runs until the whole-run average frame rate has a relative
// standard error of at most 1 %, and never more than ten.

#include <span>

#include "shell/BenchmarkRuns.h"

inline constexpr int kAutoMinRuns = 3;
inline constexpr int kAutoMaxRuns = 10;
inline constexpr double kAutoTargetRse = 0.01;

// After the runs whose whole-run average frame rates are `averageFps`:
// whether `runs` (a count or kAutoRuns) asks for another.
bool WantsAnotherRun(int runs, std::span<const double> averageFps);
