/*
 * Decides from the averages so far whether to play on: a fixed count compares sizes, auto mode
 * looks at their spread between its two bounds.
 */
#include "benchmark/RunCount.h"

#include "benchmark/Spread.h"

bool WantsAnotherRun(int runs, std::span<const double> averageFps) {
    const int done = static_cast<int>(averageFps.size());
    if (runs != kAutoRuns) {
        return done < runs;
    }
    if (done < kAutoMinRuns) {
        return true;
    }
    return done < kAutoMaxRuns && RelativeStandardError(averageFps) > kAutoTargetRse;
}
