#pragma once

// frametimes.csv: one row per measured frame,
// "frame,demo_time_s,frame_ms,segment,run", then ",run_start_s" when the runs'
// start times are known (seconds from the benchmark's start to the run's
// first frame: with several configurations it shows the order they took
// turns in) and, when the driver timed the GPU, ",gpu_ms" (empty for a frame
// whose GPU time is not known). `frame` counts from 1 in each run, `run`
// from 1. Files written before runs were repeated
// ("frame,demo_time_s,frame_ms,segment") still read.

#include <span>
#include <string>
#include <vector>

#include "benchmark/FrameLog.h"
#include "benchmark/StorySegments.h"

inline constexpr const char* kFrameTimesName = "frametimes.csv";

std::string FrameTimesCsv(std::span<const FrameSample> frames,
                          const std::vector<StorySegment>& segments,
                          std::span<const double> runStartSeconds = {});

// The frames of a file written by FrameTimesCsv; empty when the file is
// missing or any row is not one of ours (the caller then goes without).
std::vector<FrameSample> ReadFrameTimesCsv(const std::string& path);
