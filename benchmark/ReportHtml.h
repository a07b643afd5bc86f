#pragma once

// report.html: one self-contained page (inline CSS and SVG, pictures as data
// URIs, and a content policy that lets the page load nothing) with the
// machine and settings, the headline figures, a frame-time graph over demo
// time with the story's segments as bands, a frame-time histogram and a table
// of segments. One run, or several in one graph to compare them.

#include <string>
#include <vector>

#include "benchmark/BenchmarkResult.h"

struct ReportRun {
    std::string label;
    const BenchmarkResult* result = nullptr;
};

// `thumbnails`: one PNG data URI per segment of the first run, or none.
std::string ReportHtml(const std::string& title, const std::vector<ReportRun>& runs,
                       const std::vector<std::string>& thumbnails);
