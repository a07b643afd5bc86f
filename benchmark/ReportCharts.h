#pragma once

// The report's inline SVG charts, one colour per run.

#include <cstddef>
#include <string>
#include <vector>

#include "benchmark/ReportHtml.h"

const char* RunColour(std::size_t run);

// Frame time (ms) over demo time, the story's segments as labelled bands.
// Each run is drawn per pixel column as its mean with a band from the
// fastest to the slowest frame; a run without frame times (a result shared
// without frametimes.csv) as its segments' medians.
std::string FrameTimeGraph(const std::vector<ReportRun>& runs);

// Share of frames per frame-time bin; the last bin holds everything slower.
std::string FrameTimeHistogram(const std::vector<ReportRun>& runs);
