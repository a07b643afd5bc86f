#pragma once

// frametimes.csv: one row per measured frame,
// "frame,demo_time_s,frame_ms,segment,run" and, when the driver timed the
// GPU, ",gpu_ms" (empty for a frame whose GPU time is not known). `frame`
// counts from 1 in each run, `run` from 1. Files written before runs were
// repeated ("frame,demo_time_s,frame_ms,segment") still read.

#include <span>
#include <string>
#include <vector>

#include "benchmark/FrameLog.h"
#include "benchmark/StorySegments.h"

inline constexpr const char* kFrameTimesName = "frametimes.csv";

std::string FrameTimesCsv(std::span<const FrameSample> frames,
                          const std::vector<StorySegment>& segments);

// The frames of a file written by FrameTimesCsv; empty when the file is
// missing or any row is not one of ours (the caller then goes without).
std::vector<FrameSample> ReadFrameTimesCsv(const std::string& path);
