#pragma once

// The report's inline SVG charts, one colour per run.

#include <cstddef>
#include <string>
#include <vector>

#include "benchmark/ReportHtml.h"

const char* RunColour(std::size_t run);

// Frame time (ms) over demo time, the story's segments as labelled bands.
// Each result is drawn per pixel column as the mean of its frames (of every
// run) with a band from the fastest to the slowest, its GPU time as a dashed
// line and a tick over each stutter; a result without frame times (shared
// without frametimes.csv) as its segments' medians.
std::string FrameTimeGraph(const std::vector<ReportRun>& runs);

// Share of frames per frame-time bin; the last bin holds everything slower.
std::string FrameTimeHistogram(const std::vector<ReportRun>& runs);
