#pragma once

// The per-segment table of several runs as text: each run's average fps per
// segment and for the whole run, and each later run's ratio to the first.

#include <string>
#include <vector>

#include "benchmark/ReportHtml.h"

std::string CompareTable(const std::vector<ReportRun>& runs);
