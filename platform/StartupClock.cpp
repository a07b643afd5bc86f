/*
 * Splits elapsed time among the start-up steps. One shared record holds the open step and the
 * moment of the last switch, and each switch books the time between. A scope remembers the step it
 * interrupted and switches back when destroyed, so scopes must close in reverse order of opening.
 */
#include "platform/StartupClock.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

struct Measure {
    bool running = false;
    StartupStep current = StartupStep::Other;
    Clock::time_point started;
    Clock::time_point lastSwitch;
    StartupTimes times;
};

Measure gMeasure;

// Books the time since the last switch to the step that was open, then opens `next`.
void SwitchTo(StartupStep next) {
    if (gMeasure.running) {
        const Clock::time_point now = Clock::now();
        gMeasure.times.stepMs[static_cast<int>(gMeasure.current)] +=
            std::chrono::duration<double, std::milli>(now - gMeasure.lastSwitch).count();
        gMeasure.lastSwitch = now;
    }
    gMeasure.current = next;
}

} // namespace

void StartStartupClock() {
    gMeasure.times = {};
    gMeasure.current = StartupStep::Other;
    gMeasure.started = Clock::now();
    gMeasure.lastSwitch = gMeasure.started;
    gMeasure.running = true;
}

void StopStartupClock() {
    if (!gMeasure.running) {
        return;
    }
    // Switching to the step already open books its final stretch and moves lastSwitch to now, so
    // the total below ends where the step times end.
    SwitchTo(gMeasure.current);
    gMeasure.times.totalMs =
        std::chrono::duration<double, std::milli>(gMeasure.lastSwitch - gMeasure.started).count();
    gMeasure.running = false;
}

const StartupTimes& LastStartupTimes() {
    return gMeasure.times;
}

StartupStepScope::StartupStepScope(StartupStep step) : outer_(gMeasure.current) {
    SwitchTo(step);
}

StartupStepScope::~StartupStepScope() {
    SwitchTo(outer_);
}
