#pragma once

// frametimes.csv: one row per measured frame, "frame,demo_time_s,frame_ms,segment".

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
