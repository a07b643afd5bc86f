#pragma once

// The benchmark: F9 arms it, and from then on every scene destruction appends
// one line with the screen mode and the average frame rate to "avg_fps.txt".

#include <cstdint>
#include <string>

class FrameTimer;

// Set by F9, never cleared; survives full-screen switches.
extern bool BenchmarkArmed;
// Frames presented since the benchmark timer last started (the scene's
// construction or P), counted exactly however long the run.
extern std::uint64_t BenchmarkFrames;

// The benchmark measures from now: its timer and its frame count start
// together, so an average never mixes frames of one scene with the time of
// another.
void RestartBenchmark(FrameTimer& benchmarkTimer);

inline constexpr const char* kBenchmarkLogName = "avg_fps.txt";
inline constexpr float kNominalDemoSeconds = 135.0f;

// "%d x %d, %d bits, average fps: %f, cas (ma byt %.1f):%.1f, rychlost: %.2f\r\n"
std::string FormatBenchmarkLine(int width, int height, int colorBits, double averageFps,
                                double nominalSeconds, double measuredSeconds, double speed);

// Appends the line for the benchmark timer and the scene's speed to the log in
// the output directory (the working directory unless --output-dir moves it).
// A line that cannot be written (a log that cannot be opened, a full disk) is
// left out whole, said once per run on stderr, and the program goes on.
void WriteBenchmarkLine(const FrameTimer& benchmarkTimer, float speed);
