#pragma once

// The demo clock's keys and rate. P restarts the demo (and the benchmark
// count), O jumps to the asteroid, N rewinds while held, M doubles the speed.

class FrameTimer;

// The demo from its start, with the benchmark timer and count: what P does.
void RestartDemoClock(float& demoClock, FrameTimer& benchmarkTimer);

// P and O.
void HandleDemoJumpKeys(float& demoClock, FrameTimer& benchmarkTimer);

// The clock runs with frame time x speed while `running`; N and M work always.
// The clock is not clamped and may go below 0.
void AdvanceDemoClock(float& demoClock, float frameTime, float speed, bool running);
